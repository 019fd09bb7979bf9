#pragma once
// Text lines (a label's Lines, the keyboard's script): 8-bit lines streamed
// as the defined property "Strings".
#include <functional>
#include <string>
#include <vector>

#include "clavo/model/core/Persistent.h"
#include "clavo/platform/CodePage.h"

namespace clavo::model {

class TStrings : public TPersistent {
  CLAVO_CLASS()
 public:
  int Count() const { return int(lines_.size()); }
  const AnsiString& Strings(int i) const { return lines_.at(size_t(i)); }
  const std::vector<AnsiString>& lines() const { return lines_; }
  void Add(AnsiString s);
  void Clear();
  int IndexOf(AnsiView s) const;  // case-insensitive, -1 when absent

  // All lines, each followed by CR LF.
  AnsiString Text() const;
  // Splits at CR LF, LF or CR; a last line without break counts.
  void SetText(AnsiView text);

  void Assign(const TPersistent& source) override;
  void DefineProperties(TFiler& filer) override;

  std::function<void()> OnChange;
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();

 private:
  void changed();
  std::vector<AnsiString> lines_;
  int updateCount_ = 0;
};

using TStringList = TStrings;

}  // namespace clavo::model
