/*
 * Stands in for the designer's dialogs by answering from queues filled in advance and recording
 * what was asked: message texts, file dialog requests and opened URLs. Each answer is taken from
 * the front of its queue. An empty queue gives Cancel, or no value.
 */
#include "clavo/designer/DesignerUi.h"

namespace clavo::designer {

BoxAnswer ScriptedDesignerUi::MessageBox(const std::string& text, BoxKind, BoxButtons buttons) {
  messages.push_back(text);
  // An Ok-only box takes no queued answer, so the queue stays intact for later boxes.
  if (buttons == BoxButtons::Ok) return BoxAnswer::Ok;
  BoxAnswer a = BoxAnswer::Cancel;
  if (!boxAnswers.empty()) {
    a = boxAnswers.front();
    boxAnswers.pop_front();
  }
  // A Yes/No box has no Cancel, so a missing or Cancel answer becomes No.
  if (buttons == BoxButtons::YesNo && a == BoxAnswer::Cancel) a = BoxAnswer::No;
  return a;
}

namespace {
template <class T>
std::optional<T> take(std::deque<std::optional<T>>& queue) {
  if (queue.empty()) return std::nullopt;
  std::optional<T> a = queue.front();
  queue.pop_front();
  return a;
}
}  // namespace

std::optional<std::string> ScriptedDesignerUi::OpenFileName(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  return take(fileAnswers);
}

std::optional<std::string> ScriptedDesignerUi::SaveFileName(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  return take(fileAnswers);
}

std::optional<Color> ScriptedDesignerUi::ChooseColor(Color) { return take(colorAnswers); }

bool ScriptedDesignerUi::OpenUrl(const std::string& url) {
  openedUrls.push_back(url);
  return browserStarts;
}

}  // namespace clavo::designer
