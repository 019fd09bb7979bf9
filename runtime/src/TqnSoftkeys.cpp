/*
 * Serves the IqnSoftkeys automation members for outside clients by forwarding each to the window
 * it was made for. Every member runs through serve, which resolves the weak window reference, does
 * the work and turns an escaping exception into a failure code with error information, or clears
 * that information on success. Page and control names cross through the code page, file names
 * through UTF-8. Loads a client starts go through the keyboards' LoadForClient.
 */
#include "clavo/runtime/TqnSoftkeys.h"

#include <algorithm>
#include <exception>

#include "clavo/com/ErrorInfo.h"
#include "clavo/model/keyboard/IndState.h"
#include "clavo/platform/CodePage.h"
#include "clavo/platform/Error.h"
#include "clavo/platform/FileRead.h"
#include "clavo/runtime/TfrmTapdeck.h"
#include "clavo/scripting/ScriptHostErrors.h"

namespace clavo::runtime {

using com::HRESULT;

namespace {

// Sets error information naming the automation error source and the interface, then hands the code
// back so callers can return it directly.
HRESULT failWith(HRESULT code, const std::string& message) {
  com::SetErrorInfo(0, com::createErrorInfo(std::u16string(automation::kErrorSource), utf8ToUtf16(message),
                                            automation::IID_IqnSoftkeys)
                           .get());
  return code;
}

// Runs one member's work on the window; whatever escapes becomes the
// member's error result with error information.
template <class Work>
HRESULT serve(const WeakRef<TfrmTapdeck>& window, Work&& work) {
  try {
    TfrmTapdeck* w = window.get();
    // A window that has gone away is reported as E_UNEXPECTED like any other failure.
    if (!w) throw Exception("Tapdeck has no window");
    work(*w);
    // Clears information left by an earlier failed call, so a client does not read stale text
    // after a success.
    com::SetErrorInfo(0, nullptr);
    return com::S_OK;
  } catch (const scripting::EOleSysError& e) {
    // An OLE error keeps its code only when that code is a failure (negative); a zero or positive
    // code becomes E_UNEXPECTED, since a failure must not read as success.
    return failWith(e.code() < 0 ? e.code() : com::E_UNEXPECTED, e.message());
  } catch (const Exception& e) {
    return failWith(com::E_UNEXPECTED, e.message());
  } catch (const std::exception& e) {
    return failWith(com::E_UNEXPECTED, e.what());
  }
}

// Booleans cross as 1 or 0.
std::int32_t asLong(bool b) { return b ? 1 : 0; }
// Page and control names are identifiers kept as plain bytes; they cross
// the bus through the code page like any text the keyboard holds.
std::string nameOf(const std::u16string& s) { return utf16ToAnsi(s).bytes(); }
std::u16string widenName(const std::string& s) { return ansiToUtf16(AnsiView(s)); }
// File names are the file system's: UTF-8, not the code page.
std::string fileName(const std::u16string& s) { return utf16ToUtf8(s); }
std::u16string widenFileName(const std::string& s) { return utf8ToUtf16(s); }

// Positions 1 to 6 are taken as they are; anything else is kpAnywhere.
uint8_t mapPosition(std::int32_t v) { return v >= kpUpperLeft && v <= kpMoveable ? uint8_t(v) : uint8_t(kpAnywhere); }

// Left and Top follow a put only where the window may be anywhere.
void putEdge(TapdeckSettings& settings, std::int32_t value, int current, void (TapdeckSettings::*set)(int)) {
  // An unchanged value does nothing, and so does any value while the position is not free: the
  // window stays where placement put it.
  if (value == current || !IsFreePosition(settings.Position())) return;
  (settings.*set)(value);
  // A put from the client disarms dragging.
  settings.SetDragArmed(false);
}

}  // namespace

TqnSoftkeys::TqnSoftkeys(TfrmTapdeck* window) : window_(window) {}

HRESULT TqnSoftkeys::LoadKeyboard(const std::u16string& a1) {
  return serve(window_, [&](TfrmTapdeck& w) {
    const std::string name = fileName(a1);
    // Stays true unless the file set inside the load reports the file missing.
    bool found = true;
    w.Keyboards().LoadForClient([&] { found = w.Keyboards().SetKeyboardFile(name); });
    // A name of nothing loads nothing, and the client is told so; the empty
    // name only forgets the file in use.
    if (!found && !name.empty()) throw scripting::EOleSysError(com::E_FILE_NOT_FOUND, noSuchFileText(name));
  });
}
HRESULT TqnSoftkeys::get_ActivePageIndex(std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.Settings().PageIndex(); });
}
HRESULT TqnSoftkeys::put_ActivePageIndex(std::int32_t a1) {
  return serve(window_, [&](TfrmTapdeck& w) { w.Settings().SetPageIndex(a1); });
}
HRESULT TqnSoftkeys::get_ActivePageName(std::u16string* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = widenName(w.Settings().PageName()); });
}
HRESULT TqnSoftkeys::put_ActivePageName(const std::u16string& a1) {
  return serve(window_, [&](TfrmTapdeck& w) {
    std::string name = nameOf(a1);
    // Blanks in a client's page name become underscores, so "Main page" selects "Main_page".
    std::replace(name.begin(), name.end(), ' ', '_');
    w.Settings().SetPageName(name);
  });
}
HRESULT TqnSoftkeys::ClosePage() {
  return serve(window_, [&](TfrmTapdeck& w) { w.ScriptMembers().ClosePage(); });
}
HRESULT TqnSoftkeys::get_Position(std::int32_t* Value) {
  // Mapped on the way out too, so a client reads the value a put of it would give.
  return serve(window_, [&](TfrmTapdeck& w) { *Value = mapPosition(w.Settings().Position()); });
}
HRESULT TqnSoftkeys::put_Position(std::int32_t a1) {
  return serve(window_, [&](TfrmTapdeck& w) {
    const uint8_t p = mapPosition(a1);
    // Putting the current position again does nothing, so a repeated put does not rerun placement
    // or the click overlay.
    if (p != w.Settings().Position()) w.Settings().SetPosition(p);
  });
}
HRESULT TqnSoftkeys::get_Left(std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.Settings().Left(); });
}
HRESULT TqnSoftkeys::put_Left(std::int32_t a1) {
  return serve(window_,
               [&](TfrmTapdeck& w) { putEdge(w.Settings(), a1, w.Settings().Left(), &TapdeckSettings::SetLeft); });
}
HRESULT TqnSoftkeys::get_Top(std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.Settings().Top(); });
}
HRESULT TqnSoftkeys::put_Top(std::int32_t a1) {
  return serve(window_,
               [&](TfrmTapdeck& w) { putEdge(w.Settings(), a1, w.Settings().Top(), &TapdeckSettings::SetTop); });
}
HRESULT TqnSoftkeys::get_Width(std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.bounds().width(); });
}
HRESULT TqnSoftkeys::get_Height(std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.bounds().height(); });
}
HRESULT TqnSoftkeys::SetToTop() {
  return serve(window_, [&](TfrmTapdeck& w) { w.SetToTop(); });
}
HRESULT TqnSoftkeys::get_MenuOn(std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = asLong(w.Settings().MenuOn()); });
}
HRESULT TqnSoftkeys::put_MenuOn(std::int32_t a1) {
  return serve(window_, [&](TfrmTapdeck& w) { w.Settings().SetMenuOn(a1 != 0); });
}
HRESULT TqnSoftkeys::get_WinHandle(std::int32_t* Value) {
  // The handle is cut to its low 32 bits and read as signed, so a handle of 0x80000000 comes out
  // negative.
  return serve(window_, [&](TfrmTapdeck& w) { *Value = std::int32_t(uint32_t(w.WindowHandle())); });
}
HRESULT TqnSoftkeys::Show() {
  return serve(window_, [&](TfrmTapdeck& w) { w.ShowKeyboard(); });
}
HRESULT TqnSoftkeys::Hide() {
  return serve(window_, [&](TfrmTapdeck& w) { w.HideKeyboard(); });
}
HRESULT TqnSoftkeys::get_SoundOn(std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = asLong(w.Settings().SoundOn()); });
}
HRESULT TqnSoftkeys::put_SoundOn(std::int32_t a1) {
  return serve(window_, [&](TfrmTapdeck& w) { w.Settings().SetSoundOn(a1 != 0); });
}
HRESULT TqnSoftkeys::get_TrNumPad(std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = asLong(w.Settings().TranslateNumPad()); });
}
HRESULT TqnSoftkeys::put_TrNumPad(std::int32_t a1) {
  return serve(window_, [&](TfrmTapdeck& w) { w.Settings().SetTranslateNumPad(a1 != 0); });
}
HRESULT TqnSoftkeys::get_MoveMode(std::int32_t* Value) {
  // A stored mode other than 0 or 1 places like mmDrag, and is told so.
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.Settings().MoveMode() == mmClick ? 1 : 0; });
}
HRESULT TqnSoftkeys::put_MoveMode(std::int32_t a1) {
  // Only 1 selects mmClick; 0, 2 or -1 all give mmDrag.
  return serve(window_, [&](TfrmTapdeck& w) { w.Settings().SetMoveMode(a1 == 1 ? mmClick : mmDrag); });
}
HRESULT TqnSoftkeys::get_Wait(std::uint32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.Settings().Wait(); });
}
HRESULT TqnSoftkeys::put_Wait(std::uint32_t a1) {
  return serve(window_, [&](TfrmTapdeck& w) { w.Settings().SetWait(a1); });
}
HRESULT TqnSoftkeys::get_Blend(std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.Settings().Blend(); });
}
HRESULT TqnSoftkeys::put_Blend(std::int32_t a1) {
  // The value goes through SetBlend's clamp: 300 stores 255.
  return serve(window_, [&](TfrmTapdeck& w) { w.Settings().SetBlend(a1); });
}
HRESULT TqnSoftkeys::SetIndicator(std::int32_t a1, std::int32_t a2) {
  return serve(window_, [&](TfrmTapdeck& w) {
    if (!w.Keyboard()) return;
    // A missing keyboard or an unknown indicator number is ignored; any non-zero second argument
    // turns the indicator on.
    if (model::TqnKBIndState* state = w.Keyboard()->FindIndStateByNo(a1)) state->SetState(a2 != 0);
  });
}
HRESULT TqnSoftkeys::get_KeyboardAsBinary(std::string* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.Keyboards().GetKeyboardAsBinary(); });
}
HRESULT TqnSoftkeys::put_KeyboardAsBinary(const std::string& a1) {
  return serve(window_, [&](TfrmTapdeck& w) {
    // The file name is emptied after the data is set, so KeyboardFile does not name a file the
    // keyboard no longer came from.
    w.Keyboards().LoadForClient([&] {
      w.Keyboards().SetKeyboardAsBinary(a1);
      w.Keyboards().SetKeyboardFile(std::string());
    });
  });
}
HRESULT TqnSoftkeys::get_KeyboardAsText(std::u16string* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = ansiToUtf16(w.Keyboards().GetKeyboardAsText()); });
}
HRESULT TqnSoftkeys::put_KeyboardAsText(const std::u16string& a1) {
  return serve(window_, [&](TfrmTapdeck& w) {
    w.Keyboards().LoadForClient([&] {
      // Same order as the binary put; the text is narrowed to the code page first.
      w.Keyboards().SetKeyboardAsText(utf16ToAnsi(a1));
      w.Keyboards().SetKeyboardFile(std::string());
    });
  });
}
HRESULT TqnSoftkeys::get_KeyboardFile(std::u16string* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = widenFileName(w.Keyboards().KeyboardFile()); });
}
// A put of the file is a load, with the same not-found error.
HRESULT TqnSoftkeys::put_KeyboardFile(const std::u16string& a1) { return LoadKeyboard(a1); }
HRESULT TqnSoftkeys::get_PageCount(std::int32_t* Value) {
  // With no keyboard the count is 0, not the -1 the named page control members give.
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.Keyboard() ? w.Keyboard()->PageCount() : 0; });
}
HRESULT TqnSoftkeys::PageControlClose(const std::u16string& a1) {
  return serve(window_, [&](TfrmTapdeck& w) { w.ScriptMembers().PageControlClose(nameOf(a1)); });
}
HRESULT TqnSoftkeys::get_PageControlPageCount(const std::u16string& a1, std::int32_t* Value) {
  // -1 here means no page control by that name.
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.ScriptMembers().PageControlPageCount(nameOf(a1)); });
}
HRESULT TqnSoftkeys::get_PageControlPageIndex(const std::u16string& a1, std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = w.ScriptMembers().GetPageControlPageIndex(nameOf(a1)); });
}
HRESULT TqnSoftkeys::put_PageControlPageIndex(const std::u16string& a1, std::int32_t a2) {
  return serve(window_, [&](TfrmTapdeck& w) { w.ScriptMembers().SetPageControlPageIndex(nameOf(a1), a2); });
}
HRESULT TqnSoftkeys::get_PageControlPageName(const std::u16string& a1, std::u16string* Value) {
  // The control name narrows through the code page and the page name widens back the same way.
  return serve(window_, [&](TfrmTapdeck& w) { *Value = widenName(w.ScriptMembers().GetPageControlPageName(nameOf(a1))); });
}
HRESULT TqnSoftkeys::put_PageControlPageName(const std::u16string& a1, const std::u16string& a2) {
  return serve(window_, [&](TfrmTapdeck& w) { w.ScriptMembers().SetPageControlPageName(nameOf(a1), nameOf(a2)); });
}
HRESULT TqnSoftkeys::get_Visible(std::int32_t* Value) {
  return serve(window_, [&](TfrmTapdeck& w) { *Value = asLong(w.IsVisible()); });
}
HRESULT TqnSoftkeys::put_Visible(std::int32_t a1) {
  // Any non-zero value shows; both paths raise the keyboard's show or hide event and update the
  // keyboard timer as the window does for itself.
  return serve(window_, [&](TfrmTapdeck& w) {
    if (a1 != 0)
      w.ShowKeyboard();
    else
      w.HideKeyboard();
  });
}

}  // namespace clavo::runtime
