/*
 * Hosts the designer's script editor: an MDI child holding a colouring TScriptEdit, tokenised by
 * parser_, above a status bar with the caret position and an error notice. It serves as the view
 * of the ScriptEditorLogic it owns, which reads and replaces the text, moves the caret and sets
 * the colouring through the view methods. The text goes back into the keyboard when the window
 * stops being active and when it closes. ScriptEditorOf creates the window once and finds it again
 * by object name.
 */
#include "scripts/ScriptEditorWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QStatusBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "KeyboardWindow.h"
#include "MainWindow.h"
#include "clavo/designer/DesignerProgramFiles.h"
#include "clavo/designer/DesignerOptions.h"
#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designer {

namespace {
// The colouring works on the bytes of the code-page text.
std::vector<std::string> lineBytes(const model::TStrings& lines) {
  std::vector<std::string> out;
  out.reserve(lines.lines().size());
  for (const AnsiString& line : lines.lines()) out.push_back(line.bytes());
  return out;
}
}  // namespace

ScriptEditorWindow::ScriptEditorWindow(TDesignerOptions& options, std::vector<AnsiString>& debugLines,
                                       QWidget* parent)
    : QMdiSubWindow(parent), options_(options) {
  setObjectName("frmScriptEditor");
  setProperty("formClass", "TfrmScriptEditor");
  setWindowTitle("Script editor");
  setProperty("helpContext", 30000);
  // Closing only hides the window, so ScriptEditorOf can find the same window again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setWindowFlags(Qt::SubWindow | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
  resize(502, 319);

  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  memScript_ = new designlib::qt::TScriptEdit(body);
  memScript_->setObjectName("memScript");
  memScript_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memScript_->setTabChangesFocus(false);
  memScript_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memScript_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memScript_->SetParser(&parser_);
  memScript_->SetParseAll(false);
  layout->addWidget(memScript_, 1);
  auto* status = new QStatusBar(body);
  status->setSizeGripEnabled(false);
  caretPanel_ = new QLabel(status);
  caretPanel_->setAlignment(Qt::AlignCenter);
  caretPanel_->setMinimumWidth(60);
  noticePanel_ = new QLabel(status);
  noticePanel_->setMinimumWidth(50);
  status->addWidget(caretPanel_);
  status->addWidget(noticePanel_, 1);
  layout->addWidget(status);
  setWidget(body);

  // The logic is created only once the widgets exist, because it receives this window as its view.
  logic_ = std::make_unique<ScriptEditorLogic>(options, debugLines, *this);
  ApplyEditorFonts();
  connect(memScript_, &QPlainTextEdit::cursorPositionChanged, this, &ScriptEditorWindow::caretMoved);
  // The first call fills the caret panel before the caret has moved.
  caretMoved();
  // Whenever the editor stops being the active window, its text goes back
  // into the keyboard.
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
    // Only a change from active to inactive commits; other state changes are ignored.
    if ((before & Qt::WindowActive) && !(now & Qt::WindowActive)) logic_->CommitText();
  });
}

ScriptEditorWindow::~ScriptEditorWindow() {
  // The sub-window's own teardown reports the window inactive: by then
  // there is no text to commit.
  disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
  // The logic reaches the view while it goes.
  logic_.reset();
}

void ScriptEditorWindow::ApplyEditorFonts() {
  memScript_->SetCommentFont(*options_.CommentFont());
  memScript_->SetOwnFont(*options_.NormalFont());
  memScript_->SetKeywordFont(*options_.KeywordFont());
  memScript_->SetNumberFont(*options_.NumberFont());
  memScript_->SetStringFont(*options_.StringFont());
  // While highlighting is off, as during ShowLines and AppendLines, the fonts are set without
  // recolouring.
  if (memScript_->Highlight()) memScript_->Recolour();
}

std::vector<std::string> ScriptEditorWindow::GetProcList(const std::vector<std::string>& params) {
  std::vector<std::string> names;
  // Names come back through a callback and are kept as the raw code-page bytes.
  logic_->GetProcList(params, [&names](const AnsiString& name) { names.push_back(name.bytes()); });
  return names;
}

void ScriptEditorWindow::GotoProcedure(const std::vector<std::string>& params, const std::string& name) {
  logic_->GotoProcedure(name, params);
}

void ScriptEditorWindow::Show() {
  // showNormal also restores a minimised window before it is raised, made active and focused.
  showNormal();
  raise();
  if (mdiArea()) mdiArea()->setActiveSubWindow(this);
  memScript_->setFocus();
}

std::vector<AnsiString> ScriptEditorWindow::Lines() const {
  const QString text = memScript_->toPlainText();
  std::vector<AnsiString> lines;
  // An empty editor gives no lines rather than one empty line.
  if (text.isEmpty()) return lines;
  // Splitting "a\nb\n" gives "a", "b" and "", so a trailing newline shows as a last empty line.
  for (const QString& line : text.split(QChar('\n'))) lines.push_back(clavo::qt::toAnsi(line));
  return lines;
}

void ScriptEditorWindow::ShowLines(const std::vector<AnsiString>& lines) {
  memScript_->SetHighlight(false);
  // Highlighting is off during the load and back on afterwards, and every CRLF becomes a single
  // newline.
  memScript_->setPlainText(clavo::qt::fromAnsi(JoinLines(lines)).replace("\r\n", "\n"));
  memScript_->SetHighlight(true);
}

void ScriptEditorWindow::AppendLines(const std::vector<AnsiString>& lines) {
  if (lines.empty()) return;
  memScript_->SetHighlight(false);
  QTextCursor at(memScript_->document());
  at.movePosition(QTextCursor::End);
  QString text = clavo::qt::fromAnsi(JoinLines(lines)).replace("\r\n", "\n");
  // A newline goes before the new text only when the document has text, so "a" plus ["b"] gives
  // "a\nb".
  if (!memScript_->document()->isEmpty()) text.prepend('\n');
  at.insertText(text);
  memScript_->SetHighlight(true);
}

void ScriptEditorWindow::PutCaret(int line, int column) {
  // The line is a zero-based block number; a line past the end leaves the caret where it is.
  QTextBlock block = memScript_->document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  QTextCursor at(block);
  // The block's length counts its separator, so for "abc" (length 4) column 10 becomes 3, the end
  // of the line, and a negative column becomes 0.
  at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::clamp(column, 0, block.length() - 1));
  memScript_->setTextCursor(at);
  memScript_->ScrollCaret();
}

void ScriptEditorWindow::SetColouring(const TLanguageSettings* settings) {
  // With no settings, the keywords, comment blocks and string delimiters are all cleared.
  memScript_->SetKeywordList(settings ? lineBytes(*settings->Keywords()) : std::vector<std::string>());
  parser_.SetCommentBlock(settings ? lineBytes(*settings->CommentBlocks()) : std::vector<std::string>());
  parser_.SetStringDelimiters(settings ? settings->StringDelimiters().bytes() : std::string());
}

void ScriptEditorWindow::SetErrorNotice(const std::string& text) { noticePanel_->setText(clavo::qt::fromAnsi(text)); }

void ScriptEditorWindow::caretMoved() {
  const QTextCursor c = memScript_->textCursor();
  // Both numbers are zero-based, so the start of the text reads " 0: 0".
  caretPanel_->setText(QString(" %1: %2").arg(c.blockNumber()).arg(c.positionInBlock()));
}

void ScriptEditorWindow::closeEvent(QCloseEvent* e) {
  // The text is committed before the base class handles the close.
  logic_->CommitText();
  QMdiSubWindow::closeEvent(e);
}

ScriptEditorWindow* ExistingScriptEditor(MainWindow& main) {
  return main.MdiArea().findChild<ScriptEditorWindow*>("frmScriptEditor");
}

ScriptEditorWindow* ScriptEditorOf(MainWindow& main) {
  if (ScriptEditorWindow* existing = ExistingScriptEditor(main)) return existing;
  // The active child is read before the editor is added, because adding and showing the editor can
  // make it the active one.
  QMdiSubWindow* active = main.MdiArea().activeSubWindow();
  auto* editor = new ScriptEditorWindow(main.Files().Options(), main.Services().DebugLines());
  main.MdiArea().addSubWindow(editor);
  editor->show();
  // The child that was active stays so.
  if (active) main.MdiArea().setActiveSubWindow(active);
  // The editor is bound to a keyboard only when the child that was active is a keyboard window.
  if (auto* k = qobject_cast<KeyboardWindow*>(active)) editor->Logic().SetKeyboard(k->Document().GetKeyboard());
  return editor;
}

}  // namespace clavo::designer
