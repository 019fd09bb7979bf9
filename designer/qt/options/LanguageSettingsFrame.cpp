/*
 * Edits a TLanguageSettings on three tabs: constants (string delimiters, keywords, comment
 * markers), replacement strings, and a highlighted editor-script pane. SetSettings fills every
 * field from the settings, or clears and disables them all for null. WriteBack copies every field
 * back. It runs whenever focus leaves the tab pages, so edits reach the settings without an
 * explicit save. The frame holds only a pointer to the settings. Its editor-script pane points to
 * the frame's own parser, which the destructor detaches.
 */
#include "options/LanguageSettingsFrame.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "clavo/designer/options/LanguageSettings.h"
#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"

namespace clavo::designer {

namespace {
// The words coloured as keywords in the editor-script pane (its scripts are
// VBScript whatever the language shown).
constexpr const char* kEditorScriptKeywords[] = {
    "Abs", "And", "Array", "Asc", "AscB", "AscW", "Atn", "Call", "Case", "CBool", "CByte", "CCur", "CDate", "CDbl",
    "Chr", "ChrB", "ChrW", "CInt", "Class", "CLng", "Const", "Cos", "CreateObject", "CSng", "CStr", "Date",
    "DateAdd", "DateDiff", "DatePart", "DateSerial", "DateValue", "Day", "Dim", "Do", "Each", "Else", "Empty", "End",
    "Eqv", "Erase", "Err", "Error", "Eval", "Execute", "Exit", "Exp", "Explicit", "False", "Filter", "Fix", "For",
    "FormatCurrency", "FormatDateTime", "FormatNumber", "FormatPercent", "Function", "Get", "GetObject", "Hex",
    "Hour", "If", "Imp", "In", "InputBox", "InStr", "InStrB", "InStrRev", "Int", "Is", "IsArray", "IsDate",
    "IsEmpty", "IsNull", "IsNumeric", "IsObject", "Join", "LBound", "LCase", "Left", "LeftB", "Len", "LenB", "Let",
    "LoadPicture", "Log", "Loop", "LTrim", "Mid", "MidB", "Minute", "Mod", "Month", "MonthName", "MsgBox", "New",
    "Next", "Not", "Nothing", "Now", "Null", "Object", "Oct", "On", "Option", "Or", "Private", "Property", "Public",
    "Randomize", "ReDim", "RegExp", "Rem", "Replace", "RGB", "Right", "RightB", "Rnd", "Round", "RTrim",
    "ScriptEngine", "ScriptEngineBuildVersion", "ScriptEngineMajorVersion", "ScriptEngineMinorVersion", "Second",
    "Select", "Set", "Sgn", "Sin", "Space", "Split", "Sqr", "Statement", "StrComp", "String", "StrReverse", "Sub",
    "Tan", "Test", "Then", "Time", "TimeSerial", "TimeValue", "Trim", "True", "TypeName", "UBound", "UCase",
    "VarType", "Weekday", "WeekdayName", "Wend", "While", "With", "Xor", "Year"};


// Any CR LF pairs in the joined text become single line feeds, the line break the edit uses.
void showLines(QPlainTextEdit& edit, const model::TStrings& lines) {
  edit.setPlainText(clavo::qt::fromAnsi(JoinLines(lines.lines())).replace("\r\n", "\n"));
}
void takeLines(const QPlainTextEdit& edit, model::TStrings& lines) {
  const QString text = edit.toPlainText();
  // An empty edit sets an empty string directly instead of converting empty text.
  lines.SetText(text.isEmpty() ? AnsiString() : clavo::qt::toAnsi(text));
}

// The editor-script pane's fonts share face and height and differ only in colour.
model::TFont paneFont(int32_t color) {
  model::TFont f;
  f.SetName("Courier New"_ansi);
  f.SetHeight(-13);
  f.SetColor(color);
  return f;
}
}  // namespace

LanguageSettingsFrame::LanguageSettingsFrame(QWidget* parent) : QWidget(parent) {
  setObjectName("fmeLanguageSettings");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  pcLanguageSettings_ = new QTabWidget(this);
  pcLanguageSettings_->setObjectName("pcLanguageSettings");
  layout->addWidget(pcLanguageSettings_);

  auto* constants = new QWidget;
  auto* c = new QVBoxLayout(constants);
  auto* delimiters = new QFormLayout;
  edtStringDelimiters_ = new QLineEdit;
  delimiters->addRow("String delimiters:", edtStringDelimiters_);
  c->addLayout(delimiters);
  // Adds a titled group with a non-wrapping memo to the Constants column and stores the memo
  // through the reference.
  auto memoGroup = [c](const char* title, QPlainTextEdit*& memo) {
    auto* group = new QGroupBox(title);
    auto* g = new QVBoxLayout(group);
    memo = new QPlainTextEdit;
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    g->addWidget(memo);
    c->addWidget(group);
  };
  memoGroup("Keywords", memKeywords_);
  memoGroup("Comments", memComments_);
  pcLanguageSettings_->addTab(constants, "Constants");

  auto* strings = new QGroupBox("Replacement strings");
  auto* s = new QFormLayout(strings);
  edtProc_ = new QLineEdit;
  edtPrototype_ = new QLineEdit;
  memProcBlock_ = new QPlainTextEdit;
  memProcBlock_->setFont(QFont("Courier New"));
  edtParmDelimiter_ = new QLineEdit;
  s->addRow("<Proc>:", edtProc_);
  s->addRow("<Prototype>:", edtPrototype_);
  s->addRow("<ProcBlock>:", memProcBlock_);
  s->addRow("Parameter delimiter:", edtParmDelimiter_);
  s->addRow(new QLabel("System provided strings are: "));
  s->addRow(new QLabel("<Name> for procedure name"));
  s->addRow(new QLabel("<ParmList> for parameter list"));
  pcLanguageSettings_->addTab(strings, "Strings");

  editorScript_ = new designlib::qt::TScriptEdit;
  editorScript_->setObjectName("EditorScript");
  editorScript_->setLineWrapMode(QPlainTextEdit::NoWrap);
  editorScript_->SetOwnFont(paneFont(0));
  editorScript_->SetCommentFont(paneFont(0x808080));
  editorScript_->SetKeywordFont(paneFont(0x008000));
  editorScript_->SetNumberFont(paneFont(0xFF0000));
  editorScript_->SetStringFont(paneFont(0xFF0000));
  // The pane's parser is set up here with fixed comment markers and a double-quote string
  // delimiter, apart from the settings being edited.
  scriptParser_.SetCommentBlock({"'", "rem"});
  scriptParser_.SetStringDelimiters("\"");
  // The edit keeps a pointer to scriptParser_, a member of this frame, hence the detach in the
  // destructor.
  editorScript_->SetParser(&scriptParser_);
  editorScript_->SetKeywordList({std::begin(kEditorScriptKeywords), std::end(kEditorScriptKeywords)});
  pcLanguageSettings_->addTab(editorScript_, "Editor scripts");
  // The pages stay disabled until SetSettings is given non-null settings.
  pcLanguageSettings_->setEnabled(false);

  // The fields reach the settings when the focus leaves the pages.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    // Only a move from inside the pages to outside, or to no widget at all, writes back. Tabbing
    // from Keywords to Comments does nothing, while clicking a widget outside the frame runs
    // WriteBack.
    if (old && pcLanguageSettings_->isAncestorOf(old) && !(now && pcLanguageSettings_->isAncestorOf(now)))
      WriteBack();
  });
}

// scriptParser_ is destroyed after this body but before the base QWidget deletes the child edit,
// so the edit must not keep pointing at it.
LanguageSettingsFrame::~LanguageSettingsFrame() { editorScript_->SetParser(nullptr); }

void LanguageSettingsFrame::SetSettings(TLanguageSettings* settings) {
  // The same non-null settings again is ignored, so fields edited but not yet written back are not
  // overwritten. Null again clears once more.
  if (settings == settings_ && settings) return;
  settings_ = settings;
  pcLanguageSettings_->setEnabled(settings != nullptr);
  // Clearing comes first so that null settings leave every field empty.
  for (QPlainTextEdit* memo : {memKeywords_, memComments_, memProcBlock_, static_cast<QPlainTextEdit*>(editorScript_)})
    memo->clear();
  for (QLineEdit* edit : {edtStringDelimiters_, edtParmDelimiter_, edtProc_, edtPrototype_}) edit->clear();
  if (!settings) return;
  showLines(*memKeywords_, *settings->Keywords());
  showLines(*memComments_, *settings->CommentBlocks());
  edtStringDelimiters_->setText(clavo::qt::fromAnsi(settings->StringDelimiters()));
  edtParmDelimiter_->setText(clavo::qt::fromAnsi(settings->ParmDelimiter()));
  edtProc_->setText(clavo::qt::fromAnsi(settings->ProcString()));
  edtPrototype_->setText(clavo::qt::fromAnsi(settings->PrototypeString()));
  showLines(*memProcBlock_, *settings->ProcBlock());
  editorScript_->SetHighlight(false);
  showLines(*editorScript_, *settings->EditorScript());
  editorScript_->SetHighlight(true);
}

void LanguageSettingsFrame::WriteBack() {
  // Without settings nothing is written. Otherwise every field is copied, changed or not,
  // overwriting the settings wholesale.
  if (!settings_) return;
  takeLines(*memKeywords_, *settings_->Keywords());
  takeLines(*memComments_, *settings_->CommentBlocks());
  settings_->SetStringDelimiters(clavo::qt::toAnsi(edtStringDelimiters_->text()));
  settings_->SetParmDelimiter(clavo::qt::toAnsi(edtParmDelimiter_->text()));
  settings_->SetProcString(clavo::qt::toAnsi(edtProc_->text()));
  settings_->SetPrototypeString(clavo::qt::toAnsi(edtPrototype_->text()));
  takeLines(*memProcBlock_, *settings_->ProcBlock());
  takeLines(*editorScript_, *settings_->EditorScript());
}

}  // namespace clavo::designer
