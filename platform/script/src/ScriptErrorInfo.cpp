/*
 * Wraps ScriptErrorDetails in a fixed ScriptError object and reads one back. readScriptError calls
 * the three getters in turn, so a round trip through makeScriptError yields the same details.
 */
#include "clavo/script/ScriptErrorInfo.h"

namespace clavo::script {

namespace {
class ScriptErrorObject : public com::ComObject<ScriptError> {
 public:
  explicit ScriptErrorObject(ScriptErrorDetails d) : d_(std::move(d)) {}
  HRESULT GetExceptionInfo(ExcepInfo* info) override {
    if (!info) return com::E_POINTER;
    *info = d_.info;
    return com::S_OK;
  }
  HRESULT GetSourcePosition(std::uint32_t* context, std::uint32_t* line, std::int32_t* column) override {
    // Each output is optional: null ones are skipped, and the answer is always S_OK.
    if (context) *context = d_.sourceContext;
    if (line) *line = d_.line;
    if (column) *column = d_.column;
    return com::S_OK;
  }
  HRESULT GetSourceLineText(std::u16string* text) override {
    if (!text) return com::E_POINTER;
    *text = d_.sourceLine;
    return com::S_OK;
  }

 private:
  ScriptErrorDetails d_;
};
}  // namespace

ComPtr<ScriptError> makeScriptError(ScriptErrorDetails details) {
  return com::makeCom<ScriptErrorObject>(std::move(details));
}

ScriptErrorDetails readScriptError(ScriptError* error) {
  ScriptErrorDetails d;
  // A null error gives default-constructed details; failures of the getters are ignored, leaving
  // the fields they would fill unchanged.
  if (!error) return d;
  error->GetExceptionInfo(&d.info);
  error->GetSourcePosition(&d.sourceContext, &d.line, &d.column);
  error->GetSourceLineText(&d.sourceLine);
  return d;
}

}  // namespace clavo::script
