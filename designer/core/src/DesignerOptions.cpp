/*
 * Holds the designer's settings: grid, snapping and zoom for the caption and keyboard editors, the
 * keypool state, five fonts and a list of per-language settings. staticClassInfo publishes the
 * simple options to the streaming system. The language list is not a published property:
 * DefineProperties streams it through readLanguageList and writeLanguageList as a collection.
 * Assign copies every option, the language list included, and RegisterDesignerClasses makes the
 * class known before options are read.
 */
#include "clavo/designer/DesignerOptions.h"

#include "clavo/model/core/ClassRegistry.h"
#include "clavo/model/core/TypeInfo.h"
#include "clavo/model/stream/Filer.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"

namespace clavo::designer {

using namespace clavo::model;

namespace {
const TypeInfo& typeOptionFont() {
  // Built once; the lambda delays asking for TFont's class information until it is needed.
  static const TypeInfo t = makeClassType("TFont", [] { return &TFont::staticClassInfo(); });
  return t;
}
}  // namespace

const ClassInfo& TDesignerOptions::staticClassInfo() {
  using O = TDesignerOptions;
  // A function-local static, built on the first call and shared after that.
  static const ClassInfo info = ClassBuilder<O>("TDesignerOptions", &TComponent::staticClassInfo())
                                    .creatable()
                                    .boolean("CaptionShowGrid", &O::CaptionShowGrid, &O::SetCaptionShowGrid)
                                    .noDefault()
                                    .boolean("CaptionSnapToGrid", &O::CaptionSnapToGrid, &O::SetCaptionSnapToGrid)
                                    .noDefault()
                                    .integer("CaptionZoom", &O::CaptionZoom, &O::SetCaptionZoom)
                                    .noDefault()
                                    .object("CommentFont", typeOptionFont(), &O::CommentFont, &O::SetCommentFont)
                                    .boolean("KeyboardShowGrid", &O::KeyboardShowGrid, &O::SetKeyboardShowGrid)
                                    .noDefault()
                                    .boolean("KeyboardSnapToGrid", &O::KeyboardSnapToGrid, &O::SetKeyboardSnapToGrid)
                                    .noDefault()
                                    .string("KeypoolFile", &O::KeypoolFile, &O::SetKeypoolFile)
                                    .object("KeywordFont", typeOptionFont(), &O::KeywordFont, &O::SetKeywordFont)
                                    .object("NormalFont", typeOptionFont(), &O::NormalFont, &O::SetNormalFont)
                                    .object("NumberFont", typeOptionFont(), &O::NumberFont, &O::SetNumberFont)
                                    .boolean("PersistentKeypool", &O::PersistentKeypool, &O::SetPersistentKeypool)
                                    .noDefault()
                                    .boolean("ShowKeypool", &O::ShowKeypool, &O::SetShowKeypool)
                                    .noDefault()
                                    .object("StringFont", typeOptionFont(), &O::StringFont, &O::SetStringFont)
                                    .build();
  return info;
}

// Each font is created here and owned by the options object.
TDesignerOptions::TDesignerOptions(TComponent* owner)
    : TComponent(owner),
      StringFont_(std::make_unique<TFont>()),
      KeywordFont_(std::make_unique<TFont>()),
      CommentFont_(std::make_unique<TFont>()),
      NormalFont_(std::make_unique<TFont>()),
      NumberFont_(std::make_unique<TFont>()) {}

TDesignerOptions::~TDesignerOptions() = default;

void TDesignerOptions::Assign(const TPersistent& source) {
  auto* o = dynamic_cast<const TDesignerOptions*>(&source);
  // Sources of other types go to TComponent, and assigning to itself changes nothing.
  if (!o) return TComponent::Assign(source);
  if (o == this) return;
  SetCaptionShowGrid(o->CaptionShowGrid());
  SetCaptionSnapToGrid(o->CaptionSnapToGrid());
  SetCaptionZoom(o->CaptionZoom());
  SetCommentFont(o->CommentFont());
  SetKeyboardShowGrid(o->KeyboardShowGrid());
  SetKeyboardSnapToGrid(o->KeyboardSnapToGrid());
  SetKeypoolFile(o->KeypoolFile());
  SetKeywordFont(o->KeywordFont());
  // The language list is not published, so it is copied here by hand.
  SetLanguageList(o->LanguageList());
  SetNormalFont(o->NormalFont());
  SetNumberFont(o->NumberFont());
  SetPersistentKeypool(o->PersistentKeypool());
  SetShowKeypool(o->ShowKeypool());
  SetStringFont(o->StringFont());
}

void TDesignerOptions::SetLanguageList(const TLanguageList& list) {
  // The copies are built in a new list before it replaces the old one; each one is filled through
  // Assign, so the two objects share no settings.
  if (&list == &languages_) return;
  TLanguageList copies;
  for (const auto& settings : list) {
    auto copy = std::make_unique<TLanguageSettings>();
    copy->Assign(*settings);
    copies.push_back(std::move(copy));
  }
  languages_ = std::move(copies);
}

TLanguageSettings& TDesignerOptions::AddLanguage(const AnsiString& language) {
  // Settings are held by unique pointer, so the returned reference stays valid while the list
  // grows, until that entry is deleted.
  languages_.push_back(std::make_unique<TLanguageSettings>());
  languages_.back()->SetLanguage(language);
  return *languages_.back();
}

void TDesignerOptions::DeleteLanguage(const TLanguageSettings* settings) {
  // Matches by pointer identity; a pointer that is not in the list removes nothing.
  std::erase_if(languages_, [settings](const auto& s) { return s.get() == settings; });
}

TLanguageSettings* TDesignerOptions::FindLanguage(AnsiView name) const {
  // Returns the first entry whose language matches by sameText, or null.
  for (const auto& settings : languages_)
    if (sameText(settings->Language().bytes(), name.bytes())) return settings.get();
  return nullptr;
}

void TDesignerOptions::DefineProperties(TFiler& filer) {
  TComponent::DefineProperties(filer);
  // The list is written only when it has entries.
  filer.DefineProperty(
      "LanguageList", [this](TReader& r) { readLanguageList(r); },
      [this](TWriter& w) { writeLanguageList(w); }, !languages_.empty());
}

void TDesignerOptions::readLanguageList(TReader& reader) {
  // Reading replaces the list rather than adding to it.
  languages_.clear();
  // Any other value is skipped, so the stream stays aligned, and the list
  // stays empty: the other options are still read.
  if (reader.NextValue() != ValueType::Collection) {
    reader.SkipValue();
    return;
  }
  // Consumes the collection marker that NextValue only looked at.
  reader.ReadValue();
  // For each item in the stream a new settings object is appended, and the reader fills its
  // properties.
  reader.ReadCollectionItems([&]() -> TObject& {
    languages_.push_back(std::make_unique<TLanguageSettings>());
    return *languages_.back();
  });
}

void TDesignerOptions::writeLanguageList(TWriter& writer) const {
  // Collection marker, then each item's properties between list begin and end, then a closing list
  // end: the layout readLanguageList expects.
  writer.WriteValue(ValueType::Collection);
  for (const auto& settings : languages_) {
    writer.WriteListBegin();
    writer.WriteProperties(*settings);
    writer.WriteListEnd();
  }
  writer.WriteListEnd();
}

void RegisterDesignerClasses() {
  // Checks the registry first, so repeated calls register the class once.
  if (!GetClass("TDesignerOptions")) RegisterClass(TDesignerOptions::staticClassInfo());
}

}  // namespace clavo::designer
