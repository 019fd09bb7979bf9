#pragma once
// The designer's options (kept in the ".opt" file beside the program): the
// grid settings of new keyboard windows and caption editors, the keypool
// settings, the script editor's fonts and one TLanguageSettings per script
// language (streamed as the defined property "LanguageList"). At creation
// everything is off, zero or empty: the program has no built-in option
// values.
#include <memory>
#include <string>

#include "clavo/model/core/Component.h"
#include "clavo/model/core/Font.h"
#include "clavo/designer/options/LanguageSettings.h"

namespace clavo::designer {

class TDesignerOptions : public model::TComponent {
  CLAVO_CLASS()
 public:
  explicit TDesignerOptions(model::TComponent* owner);
  ~TDesignerOptions() override;
  // From another TDesignerOptions: every option; else the base's error.
  void Assign(const model::TPersistent& source) override;
  void DefineProperties(model::TFiler& filer) override;

  // The language settings in list order; the options own them.
  const TLanguageList& LanguageList() const { return languages_; }
  // Replaces the list by copies of the given settings (nothing for the own
  // list), so two options objects never share settings.
  void SetLanguageList(const TLanguageList& list);
  // Appends new settings named `language` and answers them.
  TLanguageSettings& AddLanguage(const AnsiString& language);
  // Frees the settings and removes them from the list.
  void DeleteLanguage(const TLanguageSettings* settings);
  // The first settings whose Language equals the name without regard to
  // case; nullptr when none does.
  TLanguageSettings* FindLanguage(AnsiView name) const;

#define CLAVO_OPTION_FLAG(name) \
  bool name() const { return name##_; } \
  void Set##name(bool v) { name##_ = v; }
  CLAVO_OPTION_FLAG(CaptionShowGrid)
  CLAVO_OPTION_FLAG(CaptionSnapToGrid)
  CLAVO_OPTION_FLAG(KeyboardShowGrid)
  CLAVO_OPTION_FLAG(KeyboardSnapToGrid)
  CLAVO_OPTION_FLAG(PersistentKeypool)
  CLAVO_OPTION_FLAG(ShowKeypool)
#undef CLAVO_OPTION_FLAG
  int CaptionZoom() const { return captionZoom_; }
  void SetCaptionZoom(int v) { captionZoom_ = v; }
  const AnsiString& KeypoolFile() const { return keypoolFile_; }
  void SetKeypoolFile(const AnsiString& v) { keypoolFile_ = v; }

#define CLAVO_OPTION_FONT(name) \
  model::TFont* name() const { return name##_.get(); } \
  void Set##name(model::TFont* f) { if (f && f != name##_.get()) name##_->Assign(*f); }
  CLAVO_OPTION_FONT(CommentFont)
  CLAVO_OPTION_FONT(KeywordFont)
  CLAVO_OPTION_FONT(NormalFont)
  CLAVO_OPTION_FONT(NumberFont)
  CLAVO_OPTION_FONT(StringFont)
#undef CLAVO_OPTION_FONT

 private:
  std::unique_ptr<model::TFont> StringFont_, KeywordFont_, CommentFont_, NormalFont_, NumberFont_;
  bool KeyboardSnapToGrid_ = false, KeyboardShowGrid_ = false, CaptionShowGrid_ = false,
       CaptionSnapToGrid_ = false;
  int captionZoom_ = 0;
  bool ShowKeypool_ = false, PersistentKeypool_ = false;
  AnsiString keypoolFile_;
  TLanguageList languages_;

  void readLanguageList(model::TReader& reader);
  void writeLanguageList(model::TWriter& writer) const;
};

// Registers TDesignerOptions for the stream reader (idempotent).
void RegisterDesignerClasses();

}  // namespace clavo::designer
