// The line editor of line input: a state machine fed one key at a time,
// drawing its entry into the screen model from where the cursor stood.
// The cells are placed in the model, not printed; the model's listener
// hears the entry once, when it is finished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "keys/key.h"
#include "screen/screen_model.h"

namespace addon {

inline constexpr std::size_t kMaxEntryLength = 255;

class LineEditor {
 public:
  enum class Result { kEditing, kEntered, kBreak };

  // Starts at the model's cursor with an empty text in overwrite mode.
  explicit LineEditor(ScreenModel& screen);

  // One key. kEntered: the text is complete and the line end after it has
  // been done. kBreak (Ctrl+C, Ctrl+Break): the editing position and the
  // model's cursor stand at the end of the text.
  Result feed(const Key& key);
  // Input has ended with the entry unfinished: its text so far is heard by
  // the model's listener, as at a break.
  void abandon();

  const std::string& text() const { return text_; }
  std::size_t position() const { return pos_; }
  bool insert_mode() const { return insert_; }
  // True once for each beep the editor asks for.
  bool take_beep();
  // Where the cursor mark shows: row 1-24, column 1-80.
  int mark_row() const;
  int mark_col() const;

 private:
  ScreenModel& screen_;
  std::string text_;
  std::size_t pos_ = 0;
  bool insert_ = false;
  int beeps_ = 0;
  Result dispatch(const Key& key);
  Result control_key(std::uint8_t code);
  Result extended_key(std::uint8_t scan_code);
  bool store(std::uint8_t code);
  void erase(std::size_t from, std::size_t count);
  void redraw_from(std::size_t index);
  void draw_cell(long cell, std::uint8_t code);
  void place_cursor();

  // Where the entry's first character goes, as the linear cell index
  // (row - 1) * 80 + (column - 1); it moves up by 80 when the area scrolls.
  long origin_ = 0;
  // How many characters stand on the screen, so that a shorter text can
  // blank the cells it no longer uses.
  std::size_t drawn_ = 0;
  // The cursor stood in column 81 when editing began: the entry starts on
  // the next row, but until it has a character the cursor stays put.
  bool started_full_ = false;
};

}  // namespace addon
