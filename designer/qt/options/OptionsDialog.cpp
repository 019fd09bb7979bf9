/*
 * Runs the modal options dialog, which edits copy_, a private copy of the designer options, on
 * four tab pages. Every control writes into copy_ as it changes. Apply first flushes the language
 * settings frame, then assigns copy_ to the bound options and gives the frame's script pane the
 * new fonts. Each language combo entry carries a pointer to a settings object owned by copy_, and
 * any change of entry flushes the frame into the old settings before it shows the new ones.
 * RunOptionsCommand opens the dialog on the main window's options and then refreshes the script
 * editor.
 */
#include "options/OptionsDialog.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "MainWindow.h"
#include "clavo/designer/DesignerProgramFiles.h"
#include "clavo/designer/DesignerFiles.h"
#include "clavo/designer/DesignerUi.h"
#include "clavo/designlib/qt/FontConvert.h"
#include "clavo/platform/CodePage.h"
#include "clavo/qt/QtConvert.h"
#include "options/LanguageNameDialog.h"
#include "scripts/ScriptEditorWindow.h"

namespace clavo::designer {

namespace {

// The font options in the order of the dialog's buttons.
struct FontOption {
  const char* label;
  // A pointer to a getter that returns the font object held inside the options; the font buttons
  // apply it to copy_.
  model::TFont* (TDesignerOptions::*get)() const;
};
// Index i matches fontButtons[i], and the button loop relies on exactly five entries.
constexpr FontOption kFontOptions[] = {
    {"Normal font:", &TDesignerOptions::NormalFont},   {"Keyword font:", &TDesignerOptions::KeywordFont},
    {"Comment font:", &TDesignerOptions::CommentFont}, {"Number font:", &TDesignerOptions::NumberFont},
    {"String font:", &TDesignerOptions::StringFont},
};
}  // namespace

OptionsDialog::OptionsDialog(DesignerUi& ui, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName("frmOptions");
  setWindowTitle("Options");
  // The dialog lives on the stack in RunOptionsCommand, so closing it must not delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);
  auto* pages = new QTabWidget(this);
  layout->addWidget(pages);

  // General
  auto* general = new QWidget;
  auto* keypool = new QGroupBox("Keypool", general);
  auto* k = new QVBoxLayout(keypool);
  cbShowKeypool = new QCheckBox("Show keypool on startup");
  cbPersistentKeypool = new QCheckBox("Save keypool state on application close");
  edtKeypoolFile = new QLineEdit;
  sbKeypoolFile = new QPushButton("...");
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel("Keypool file: "));
  fileRow->addWidget(edtKeypoolFile, 1);
  fileRow->addWidget(sbKeypoolFile);
  k->addWidget(cbShowKeypool);
  k->addWidget(cbPersistentKeypool);
  k->addLayout(fileRow);
  (new QVBoxLayout(general))->addWidget(keypool);
  pages->addTab(general, "General");

  // Builds a page with a Grid group, stores its two check boxes through the reference parameters
  // and returns the page layout, so a caller can append further groups, as the caption page does
  // with Zoom.
  auto gridPage = [pages](const char* title, QCheckBox*& show, QCheckBox*& snap) {
    auto* page = new QWidget;
    auto* grid = new QGroupBox("Grid", page);
    auto* g = new QVBoxLayout(grid);
    show = new QCheckBox("Show grid");
    snap = new QCheckBox("Snap to grid");
    g->addWidget(show);
    g->addWidget(snap);
    auto* p = new QVBoxLayout(page);
    p->addWidget(grid);
    pages->addTab(page, title);
    return p;
  };
  gridPage("Keyboard editor", cbKeyboardShowGrid, cbKeyboardSnapToGrid);
  QVBoxLayout* caption = gridPage("Caption editor", cbCaptionShowGrid, cbCaptionSnapToGrid);
  auto* zoom = new QGroupBox("Zoom");
  auto* z = new QFormLayout(zoom);
  cbCaptionZoom = new QComboBox;
  // Entry i-1 stands for zoom i, so index 2 shows "300%" and maps to zoom 3.
  for (int i = 1; i <= 8; ++i) cbCaptionZoom->addItem(QString("%1%").arg(i * 100));
  z->addRow("Default zoom in caption editor:", cbCaptionZoom);
  caption->addWidget(zoom);

  // Script editor
  auto* script = new QWidget;
  auto* s = new QVBoxLayout(script);
  auto* languageRow = new QHBoxLayout;
  cbLanguage = new QComboBox;
  btnNew = new QPushButton("New");
  btnRename = new QPushButton("Rename");
  btnDelete = new QPushButton("Delete");
  languageRow->addWidget(new QLabel("Script language:"));
  languageRow->addWidget(cbLanguage, 1);
  for (QPushButton* b : {btnNew, btnRename, btnDelete}) languageRow->addWidget(b);
  s->addLayout(languageRow);
  auto* fonts = new QGroupBox("Fonts");
  auto* f = new QGridLayout(fonts);
  for (int i = 0; i < 5; ++i) {
    f->addWidget(new QLabel(kFontOptions[i].label), i, 0);
    fontButtons[i] = new QPushButton("...");
    f->addWidget(fontButtons[i], i, 1);
    connect(fontButtons[i], &QPushButton::clicked, this, [this, i] {
      // The font is edited in a scratch object, so cancelling the dialog leaves copy_'s font
      // untouched.
      model::TFont edited;
      edited.Assign(*(copy_.*kFontOptions[i].get)());
      if (ChooseFont(edited)) (copy_.*kFontOptions[i].get)()->Assign(edited);
    });
  }
  s->addWidget(fonts);
  fmeLanguageSettings = new LanguageSettingsFrame;
  s->addWidget(fmeLanguageSettings, 1);
  pages->addTab(script, "Script editor");

  auto* buttons = new QDialogButtonBox(this);
  btnOk = buttons->addButton(QDialogButtonBox::Ok);
  btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
  btnApply = buttons->addButton("Apply", QDialogButtonBox::ApplyRole);
  btnOk->setDefault(true);
  layout->addWidget(buttons);
  // OK applies before it accepts, so the edits reach the options even when Apply was never
  // pressed.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    Apply();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnApply, &QPushButton::clicked, this, &OptionsDialog::Apply);

  // Every control writes into the copy only.
  bindCheck(cbKeyboardShowGrid, &TDesignerOptions::SetKeyboardShowGrid);
  bindCheck(cbKeyboardSnapToGrid, &TDesignerOptions::SetKeyboardSnapToGrid);
  bindCheck(cbCaptionShowGrid, &TDesignerOptions::SetCaptionShowGrid);
  bindCheck(cbCaptionSnapToGrid, &TDesignerOptions::SetCaptionSnapToGrid);
  bindCheck(cbShowKeypool, &TDesignerOptions::SetShowKeypool);
  connect(cbPersistentKeypool, &QCheckBox::toggled, this, [this](bool on) {
    // The keypool's state at exit will be taken instead.
    for (QWidget* w : {static_cast<QWidget*>(cbShowKeypool), static_cast<QWidget*>(edtKeypoolFile),
                       static_cast<QWidget*>(sbKeypoolFile)})
      w->setEnabled(!on);
    copy_.SetPersistentKeypool(on);
  });
  connect(cbCaptionZoom, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The index is -1 when the combo has no current entry; the check keeps zoom 0 out of copy_.
    if (index >= 0) copy_.SetCaptionZoom(index + 1);
  });
  // editingFinished fires only on Enter or loss of focus, so typing alone does not reach copy_
  // yet.
  connect(edtKeypoolFile, &QLineEdit::editingFinished, this,
          [this] { copy_.SetKeypoolFile(clavo::qt::toAnsi(edtKeypoolFile->text())); });
  connect(sbKeypoolFile, &QPushButton::clicked, this, &OptionsDialog::chooseKeypoolFile);
  connect(cbLanguage, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Pending frame edits go to the settings shown so far, before the frame switches to the new
    // entry.
    fmeLanguageSettings->WriteBack();
    if (index >= 0) fmeLanguageSettings->SetSettings(selectedSettings());
  });
  connect(btnNew, &QPushButton::clicked, this, &OptionsDialog::newLanguage);
  connect(btnRename, &QPushButton::clicked, this, &OptionsDialog::renameLanguage);
  connect(btnDelete, &QPushButton::clicked, this, &OptionsDialog::deleteLanguage);

  // A public std::function, so it can be replaced; a cancelled dialog yields nullopt and callers
  // then do nothing.
  AskLanguageName = [this](const AnsiString& preset) -> std::optional<AnsiString> {
    LanguageNameDialog dialog(this);
    dialog.SetLanguageName(preset);
    if (!dialog.Execute()) return std::nullopt;
    return dialog.LanguageName();
  };
  // The font goes through a QFont for the dialog and is copied back only when the user confirms.
  ChooseFont = [this](model::TFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, designlib::qt::toQFont(font), this);
    if (ok) designlib::qt::copyQFont(chosen, font);
    return ok;
  };
}

void OptionsDialog::bindCheck(QCheckBox* box, void (TDesignerOptions::*set)(bool)) {
  connect(box, &QCheckBox::toggled, this, [this, set](bool on) { (copy_.*set)(on); });
}

// Calling again with the pointer already bound returns at once, so unapplied edits in copy_
// survive.
void OptionsDialog::SetOptions(TDesignerOptions* options) {
  if (options == options_) return;
  options_ = options;
  copy_.Assign(*options);
  fillLanguages();
  // setChecked emits toggled only on a change, so when the box already holds the value the
  // explicit emit below is what runs the handler.
  cbPersistentKeypool->setChecked(copy_.PersistentKeypool());
  // Checking runs the step that enables the keypool controls.
  emit cbPersistentKeypool->toggled(copy_.PersistentKeypool());
  // Each setChecked below also runs its bindCheck handler, which writes the same value back into
  // copy_.
  cbShowKeypool->setChecked(copy_.ShowKeypool());
  edtKeypoolFile->setText(clavo::qt::fromAnsi(copy_.KeypoolFile()));
  cbKeyboardShowGrid->setChecked(copy_.KeyboardShowGrid());
  cbKeyboardSnapToGrid->setChecked(copy_.KeyboardSnapToGrid());
  cbCaptionShowGrid->setChecked(copy_.CaptionShowGrid());
  cbCaptionSnapToGrid->setChecked(copy_.CaptionSnapToGrid());
  // A zoom outside 1..8 leaves no entry selected.
  const int zoom = copy_.CaptionZoom();
  cbCaptionZoom->setCurrentIndex(zoom >= 1 && zoom <= 8 ? zoom - 1 : -1);
}

void OptionsDialog::fillLanguages() {
  // With signals blocked, clearing and inserting entries does not run the index handler.
  const QSignalBlocker quiet(cbLanguage);
  cbLanguage->clear();
  for (const auto& settings : copy_.LanguageList()) addLanguageEntry(settings.get());
  // The frame is cleared first, so the WriteBack inside selectLanguage does not write into
  // settings the frame showed before the list was rebuilt.
  fmeLanguageSettings->SetSettings(nullptr);
  // An empty list gives index -1, and the frame then shows no settings.
  selectLanguage(cbLanguage->count() ? 0 : -1);
}

int OptionsDialog::addLanguageEntry(TLanguageSettings* settings) {
  // The list keeps itself sorted.
  const QString name = clavo::qt::fromAnsi(settings->Language());
  int at = 0;
  while (at < cbLanguage->count() && QString::compare(cbLanguage->itemText(at), name, Qt::CaseInsensitive) <= 0) ++at;
  // The entry stores the raw settings pointer, which holds only while copy_ keeps that settings
  // object.
  cbLanguage->insertItem(at, name, QVariant::fromValue(reinterpret_cast<quintptr>(settings)));
  return at;
}

TLanguageSettings* OptionsDialog::selectedSettings() const {
  const int index = cbLanguage->currentIndex();
  if (index < 0) return nullptr;
  // Decodes the pointer stored by addLanguageEntry; no current entry gives nullptr.
  return reinterpret_cast<TLanguageSettings*>(cbLanguage->itemData(index).value<quintptr>());
}

void OptionsDialog::selectLanguage(int index) {
  // The fields are flushed into the settings shown so far, and signals are blocked while the index
  // moves, so the index handler does not run a second flush and switch.
  fmeLanguageSettings->WriteBack();
  {
    const QSignalBlocker quiet(cbLanguage);
    cbLanguage->setCurrentIndex(index);
  }
  fmeLanguageSettings->SetSettings(selectedSettings());
}

void OptionsDialog::newLanguage() {
  const std::optional<AnsiString> name = AskLanguageName(AnsiString());
  if (!name) return;
  // copy_ owns the new settings; the reference stays in the combo entry as a pointer.
  TLanguageSettings& settings = copy_.AddLanguage(*name);
  selectLanguage(addLanguageEntry(&settings));
}

void OptionsDialog::renameLanguage() {
  TLanguageSettings* settings = selectedSettings();
  if (!settings) return;
  const std::optional<AnsiString> name = AskLanguageName(settings->Language());
  if (!name) return;
  settings->SetLanguage(*name);
  const QSignalBlocker quiet(cbLanguage);
  // The entry is removed and then reinserted at the sorted place for its new name, with the
  // blocker keeping the removal from switching the frame to another language.
  cbLanguage->removeItem(cbLanguage->currentIndex());
  selectLanguage(addLanguageEntry(settings));
}

void OptionsDialog::deleteLanguage() {
  TLanguageSettings* settings = selectedSettings();
  if (!settings) return;
  // Only a Yes answer goes on to delete anything.
  if (ui_.MessageBox("Delete language settings for " + cbLanguage->currentText().toStdString() + "?", BoxKind::Confirm,
                     BoxButtons::YesNo) != BoxAnswer::Yes)
    return;
  // The frame lets go first: its fields must not reach freed settings.
  fmeLanguageSettings->SetSettings(nullptr);
  {
    const QSignalBlocker quiet(cbLanguage);
    cbLanguage->removeItem(cbLanguage->currentIndex());
  }
  // After this the removed entry's pointer must not be used; the first remaining entry is then
  // shown, or none.
  copy_.DeleteLanguage(settings);
  selectLanguage(cbLanguage->count() ? 0 : -1);
}

void OptionsDialog::chooseKeypoolFile() {
  FileDialogRequest r;
  r.title = "Open keypool";
  r.defaultExtension = "kbp";
  r.filter = kKeypoolFileFilter;
  r.filterIndex = 1;
  // setText does not emit editingFinished, so the chosen file is also written into copy_ directly,
  // converted from UTF-8 to the code page.
  r.fileName = edtKeypoolFile->text().toStdString();
  if (const std::optional<std::string> file = ui_.OpenFileName(r)) {
    edtKeypoolFile->setText(QString::fromStdString(*file));
    copy_.SetKeypoolFile(utf8ToAnsi(*file));
  }
}

void OptionsDialog::Apply() {
  // The frame's fields count even while one of them has the focus.
  fmeLanguageSettings->WriteBack();
  // Without SetOptions, options_ is null and only the script pane changes.
  if (options_) options_->Assign(copy_);
  // The frame's script pane previews copy_'s fonts; Recolour redraws the text with them.
  designlib::qt::TScriptEdit& pane = fmeLanguageSettings->EditorScript();
  pane.SetCommentFont(*copy_.CommentFont());
  pane.SetOwnFont(*copy_.NormalFont());
  pane.SetKeywordFont(*copy_.KeywordFont());
  pane.SetNumberFont(*copy_.NumberFont());
  pane.SetStringFont(*copy_.StringFont());
  pane.Recolour();
}

void RunOptionsCommand(MainWindow& main) {
  ScriptEditorWindow* editor = ScriptEditorOf(main);
  const TLanguageSettings* current = editor->Logic().Settings();
  // The language is remembered by name before the dialog runs; an editor with no settings gives an
  // empty name.
  const AnsiString language = current ? current->Language() : AnsiString();
  {
    // The block destroys the dialog before the editor is refreshed; edits that were never applied
    // are dropped with it.
    OptionsDialog dialog(main.Services().Ui(), &main);
    dialog.SetOptions(&main.Files().Options());
    dialog.exec();
  }
  // The editor holds a reference to these same options, so it reads the fonts just applied.
  editor->ApplyEditorFonts();
  // Applying replaced every settings object: the editor looks its
  // language up again.
  editor->Logic().SetLanguageSettings(main.Files().Options().FindLanguage(language));
  // The colouring follows whatever settings the lookup found, including none.
  editor->SetColouring(editor->Logic().Settings());
  editor->Edit().Recolour();
}

}  // namespace clavo::designer
