// The installed table and the programs' file operations on it.
#include "files/file_operations.h"

#include <stdexcept>

#include "files/file_table.h"

namespace addon {
namespace {

FileTable* g_installed = nullptr;

}  // namespace

FileTable& installed_file_table() {
  if (g_installed == nullptr) throw std::logic_error("file operation outside a program run");
  return *g_installed;
}

FileTableInstallation::FileTableInstallation(FileTable& table) : previous_(g_installed) {
  g_installed = &table;
}

FileTableInstallation::~FileTableInstallation() { g_installed = previous_; }

void open_binary(std::string_view name, int file_number, CallSite where) {
  installed_file_table().open(name, file_number, where);
}

Bytes read_at(int file_number, std::int32_t position, std::size_t count, CallSite where) {
  return installed_file_table().read_at(file_number, position, count, where);
}

void write_at(int file_number, std::int32_t position, const Bytes& bytes, CallSite where) {
  installed_file_table().write_at(file_number, position, bytes, where);
}

void flush_file(int file_number, CallSite where) {
  installed_file_table().flush(file_number, where);
}

void close_all(CallSite where) { installed_file_table().close_all(where); }

}  // namespace addon
