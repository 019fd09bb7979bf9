/*
 * Keeps one error description per thread. SetErrorInfo stores a reference to it; GetErrorInfo
 * hands that reference over and empties the slot. createErrorInfo builds an error object whose
 * fields are fixed at construction, and its getters copy them out.
 */
#include "clavo/com/ErrorInfo.h"

namespace clavo::com {

namespace {

class ErrorInfo : public ComObject<IErrorInfo> {
 public:
  ErrorInfo(Guid id, std::u16string source, std::u16string description,
            std::u16string helpFile, std::uint32_t helpContext)
      : id_(id), source_(std::move(source)), description_(std::move(description)),
        helpFile_(std::move(helpFile)), helpContext_(helpContext) {}

  HRESULT GetGUID(Guid* g) override { return g ? (*g = id_, S_OK) : E_POINTER; }
  HRESULT GetSource(std::u16string* s) override { return s ? (*s = source_, S_OK) : E_POINTER; }
  HRESULT GetDescription(std::u16string* s) override {
    return s ? (*s = description_, S_OK) : E_POINTER;
  }
  HRESULT GetHelpFile(std::u16string* s) override { return s ? (*s = helpFile_, S_OK) : E_POINTER; }
  HRESULT GetHelpContext(std::uint32_t* c) override {
    return c ? (*c = helpContext_, S_OK) : E_POINTER;
  }

 private:
  Guid id_;
  std::u16string source_, description_, helpFile_;
  std::uint32_t helpContext_;
};

thread_local ComPtr<IErrorInfo> threadErrorInfo;

}  // namespace

HRESULT SetErrorInfo(std::uint32_t, IErrorInfo* info) {
  // A null `info` clears the slot. The first argument is ignored.
  threadErrorInfo = ComPtr<IErrorInfo>(info);
  return S_OK;
}

HRESULT GetErrorInfo(std::uint32_t, IErrorInfo** info) {
  // detach empties the slot, so a second call without a new SetErrorInfo answers S_FALSE with
  // null.
  if (!info) return E_POINTER;
  *info = threadErrorInfo.detach();
  return *info ? S_OK : S_FALSE;
}

ComPtr<IErrorInfo> createErrorInfo(std::u16string source, std::u16string description,
                                   Guid interfaceId, std::u16string helpFile,
                                   std::uint32_t helpContext) {
  return makeCom<ErrorInfo>(interfaceId, std::move(source), std::move(description),
                            std::move(helpFile), helpContext);
}

}  // namespace clavo::com
