/*
 * Test support for running the plug-in and other programs. It makes temporary folders with unique
 * names and deletes them with all they hold, and it has small file helpers. RunProcess runs a
 * child process and captures its standard output and error, and PluginCopy loads a private copy of
 * the plug-in DLL and calls its Dll_ParamsW entry. PluginCopy copies the DLL into its own TempDir
 * before loading it, and Reload frees that module and loads the same copy again. RunProcess reads
 * both pipes on threads while it waits, then collects the exit code and both outputs.
 */
#include "tests/win/support/plugin_fixture.h"

#include <windows.h>

#include <oleauto.h>
#include <shellapi.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "tools/hostcall/delphi_call.h"
#include "win/wtext.h"

namespace eos::test {

namespace {

// Drops the last character, the trailing backslash that TempDir puts on its paths; the pushed NUL
// and the string's own terminator close the list.
void RemoveTree(const Text& folder) {
  // SHFileOperation wants a list ending in two NULs.
  std::wstring from = win::Wide(folder.substr(0, folder.size() - 1));
  from.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  SHFileOperationW(&op);
}

}  // namespace

// Names are "eostest_<process id>_<n>\" under the system temp folder, for example "eostest_412_0\"
// for process 412. The counter is shared by every TempDir in the process and is atomic, so threads
// draw different numbers. A name that already exists moves on to the next number, and any other
// failure throws.
TempDir::TempDir() {
  static std::atomic<int> counter{0};
  wchar_t base[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH, base);
  for (;;) {
    path_ = win::FromWide(base, wcslen(base)) + u"eostest_" + IntToText(GetCurrentProcessId()) + u"_" +
            IntToText(counter++) + u"\\";
    if (CreateDirectoryW(win::W(path_), nullptr)) return;
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot create a temporary folder");
  }
}

// Removes the folder together with everything still in it.
TempDir::~TempDir() { RemoveTree(path_); }

Text ProgramFolder() {
  wchar_t buf[MAX_PATH + 1] = {};
  // The executable's full path, cut after its last separator; with no separator, npos + 1 wraps to
  // 0 and the result is empty.
  const Text path = win::FromWide(buf, GetModuleFileNameW(nullptr, buf, MAX_PATH));
  return path.substr(0, path.find_last_of(u"\\/") + 1);
}

// Any attribute result counts, so folders exist here too.
bool FileExists(const Text& path) { return GetFileAttributesW(win::W(path)) != INVALID_FILE_ATTRIBUTES; }

std::string ReadFileBytes(const Text& path) {
  win::UniqueFile f(
      CreateFileW(win::W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!f) throw std::runtime_error("cannot open " + ToUtf8(path));
  std::string out(GetFileSize(f.get(), nullptr), '\0');
  DWORD got = 0;
  ReadFile(f.get(), out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
  // Shrinks to the bytes actually read, so a short read gives a shorter string.
  out.resize(got);
  return out;
}

void WriteFileBytes(const Text& path, const std::string& bytes) {
  // CREATE_ALWAYS replaces an existing file, and no other handle may share it while it is written.
  win::UniqueFile f(CreateFileW(win::W(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!f) throw std::runtime_error("cannot create " + ToUtf8(path));
  DWORD written = 0;
  WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

namespace {

// Reads a pipe to its end on a thread of its own, so that neither pipe can fill and stall.
class PipeReader {
 public:
  // The thread starts inside the initializer list; h_ and data_ are declared before thread_, so
  // both are set before the thread runs. The loop ends when ReadFile fails, which happens once
  // every write end of the pipe is closed, or when it reads nothing.
  explicit PipeReader(HANDLE h)
      : h_(h), thread_([this] {
          char buf[4096];
          DWORD got = 0;
          while (ReadFile(h_, buf, sizeof buf, &got, nullptr) && got > 0) data_.append(buf, got);
        }) {}
  // Must be called before the reader is destroyed, because destroying a joinable std::thread
  // terminates the program; data_ is read only after the join, so the thread has finished with it.
  std::string Finish() {
    thread_.join();
    return data_;
  }

 private:
  HANDLE h_;
  std::string data_;
  std::thread thread_;
};

}  // namespace

// Every handle made with sa is inheritable. The read ends are then made non-inheritable, so the
// child gets only the write ends. On a time-out the child is killed and its exit code reads 255.
ProcessResult RunProcess(const Text& command_line, DWORD timeout_ms) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  win::UniqueHandle out_read, out_write, err_read, err_write;
  if (!CreatePipe(out_read.out(), out_write.out(), &sa, 0) || !CreatePipe(err_read.out(), err_write.out(), &sa, 0))
    throw std::runtime_error("cannot create pipes");
  SetHandleInformation(out_read.get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(err_read.get(), HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out_write.get();
  si.hStdError = err_write.get();
  // The child shares the test's own standard input.
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  // Under a full suite's load Wine now and then refuses to start a process (seen twice in
  // many runs of the suite, never when run alone): a refusal is tried again before it fails
  // the test, and the failure names the error.
  bool started = false;
  DWORD error = 0;
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(200);
    std::wstring cmd = win::Wide(command_line);  // CreateProcessW may write into it
    started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi) != FALSE;
    if (!started) error = GetLastError();
  }
  if (!started) throw std::runtime_error("cannot start " + ToUtf8(command_line) + ": error " + std::to_string(error));
  win::UniqueHandle process(pi.hProcess), thread(pi.hThread);
  // Closes the parent's copies of the write ends. Without this the readers would never see the end
  // of the pipe after the child exits, and Finish would block.
  out_write.reset();
  err_write.reset();
  PipeReader out(out_read.get()), err(err_read.get());
  // A child still running after timeout_ms is terminated, so the readers then reach the end of
  // their pipes.
  if (WaitForSingleObject(process.get(), timeout_ms) != WAIT_OBJECT_0) TerminateProcess(process.get(), 255);
  ProcessResult r{};
  GetExitCodeProcess(process.get(), &r.exit_code);
  r.out = out.Finish();
  r.err = err.Finish();
  return r;
}

// Copies over any file already there (FALSE), so each PluginCopy loads the DLL from a path of its
// own.
PluginCopy::PluginCopy() {
  const Text dll = dir_.path() + u"CanonEosPlugin.dll";
  if (!CopyFileW(win::W(ProgramFolder() + u"CanonEosPlugin.dll"), win::W(dll), FALSE))
    throw std::runtime_error("cannot copy the plug-in");
  Load();
}

void PluginCopy::Reload() {
  // entry_ is cleared before Load, so a failing Load does not leave a pointer into the freed
  // module.
  module_.reset();
  entry_ = nullptr;
  Load();
}

void PluginCopy::Load() {
  module_.reset(LoadLibraryW(win::W(dir_.path() + u"CanonEosPlugin.dll")));
  if (!module_) throw std::runtime_error("cannot load the plug-in copy");
  entry_ = reinterpret_cast<const void*>(GetProcAddress(module_.get(), "Dll_ParamsW"));
  if (!entry_) throw std::runtime_error("the plug-in has no Dll_ParamsW");
}

CallResult PluginCopy::Call(int32_t cmd, const Text& text) const {
  // An empty text passes a null BSTR. The BSTR is passed in and out, and whatever the plug-in
  // leaves there is read back with its own length, which is 0 for null.
  win::UniqueBstr bstr(text.empty() ? nullptr : SysAllocStringLen(win::W(text), static_cast<UINT>(text.size())));
  const int32_t result = host::CallDllParamsW(entry_, cmd, bstr.in_out());
  return {result, win::FromWide(bstr.get(), SysStringLen(bstr.get()))};
}

}  // namespace eos::test
