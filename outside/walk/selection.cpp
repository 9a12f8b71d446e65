/*
 * Turns the command tail into a selection and tests each file against it, the cheapest questions
 * first, so that the contents are looked at only when name, /A and /E have not settled it. Wanted
 * and actual extensions pass through the same capitals function, so /E works in either case.
 */
#include "outside/walk/selection.h"

#include "outside/validation/validation.h"
#include "outside/walk/programfiles.h"
#include "screen/text.h"

namespace {

std::vector<std::string> splitBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The blank added at the end closes the last word: "ovl  dat" gives OVL and DAT, and a run of
  // blanks gives no empty word.
  for (char c : text + " ") {
    if (c != ' ') {
      word += c;
    } else if (!word.empty()) {
      words.push_back(UpperCaseNational(word));
      word.clear();
    }
  }
  return words;
}

std::string extensionOf(const std::string& dosName) {
  const size_t dot = dosName.find_last_of('.');
  return dot == std::string::npos ? std::string() : UpperCaseNational(dosName.substr(dot + 1));
}

}  // namespace

FileSelection SelectionFrom(const CommandTail& tail) {
  FileSelection selection;
  selection.AllFiles = HasSwitch(tail, "A");
  selection.Extensions = splitBlanks(SwitchArgument(tail, "E"));
  return selection;
}

bool IsSelected(const FileSelection& selection, const WalkFile& file) {
  // The check files hold our own records, never a program.
  if (IsCheckFileName(file.DosName)) return false;
  if (selection.AllFiles) return true;
  const std::string ext = extensionOf(file.DosName);
  for (const std::string& wanted : selection.Extensions)
    if (ext == wanted) return true;
  // Last, as it may read the file's start.
  return IsProgramFile(file);
}
