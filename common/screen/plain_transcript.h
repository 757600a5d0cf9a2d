// The output when it is not a terminal: only the printed characters (as
// UTF-8, or as their ASCII stand-ins in a locale that is not UTF-8) and
// the line ends come out, as plain lines with no escape
// sequence at all; clearing the screen, the cursor and colours leave no
// trace.
#pragma once

#include <cstdint>
#include <string>

#include "screen/screen_output.h"

namespace addon {

class PlainTranscript final : public ScreenOutput, private ScreenModel::Listener {
 public:
  // Attaches itself to the model as its listener.
  explicit PlainTranscript(ScreenModel& model, bool utf8 = true);
  ~PlainTranscript() override;
  PlainTranscript(const PlainTranscript&) = delete;
  PlainTranscript& operator=(const PlainTranscript&) = delete;

  // What was printed since the last call.
  std::string present(const CursorMark& mark, WindowSize window) override;
  void ring_bell() override {}
  // A transcript has no window to be too small for.
  std::string present_notice(const std::vector<std::string>&, WindowSize) override {
    return std::string();
  }
  void invalidate() override {}
  std::string restore_bytes() const override { return std::string(); }

 private:
  void on_char(std::uint8_t code, CellAttr attr) override;
  void on_line_end() override;
  void on_clear() override {}

  ScreenModel& model_;
  bool utf8_;
  std::string pending_;
};

}  // namespace addon
