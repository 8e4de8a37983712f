/*
 * Opens a window from a title and content that earlier messages have stored, and passes the
 * window's result on through callback. SendS stores the texts; SendI sets the locale flag or opens
 * the window with a type, and Send opens it with type 0 whatever its message says. The texts and
 * the flag must arrive before the opening message, since Show reads them when it runs.
 */
#include "game/nodeweave/NWPopupWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/nodeweave/NWMessage.h"
#include "game/ui/WindowCanvasControl.h"

std::string NWPopupWindow::SendS(const std::string& message, const std::string& value) {
    const auto parts = NWSplitMessage(message);
    if (parts[0] != "st")
        return std::to_string(NWWarnUnexpected(message, NWUnexpected::FirstPart));
    if (parts.size() == 2 && parts[1] == "title") {
        title = value;
        return NWResult::HandledText;
    }
    if (parts.size() == 2 && parts[1] == "content") {
        content = value;
        return NWResult::HandledText;
    }
    return std::to_string(NWWarnUnexpected(message, NWUnexpected::LaterPart));
}

int NWPopupWindow::SendI(const std::string& message, int value) {
    if (message == "stLocal") {
        isLocal = value > 0;
        return 0;
    }
    if (message == "show") {
        Show(value);
        return 0;
    }
    return NWWarnUnexpected(message, NWUnexpected::FirstPart);
}

void NWPopupWindow::Send(const std::string& /*message*/) {
    Show(0);
}

void NWPopupWindow::Show(int type) {
    if (!WindowCanvasControl::Instance) {
        engine::Log::Warning("No window factory to open a window");
        return;
    }
    // The window may report its result after this component is destroyed, so the closure holds a
    // Ref and tests it before touching callback.
    engine::Ref<NWPopupWindow> self(this);
    auto done = [self](int result) {
        if (self)
            self->callback.Invoke(result);
    };
    if (isLocal)
        WindowCanvasControl::Instance->LocalizedPopupWindow(title, content, done, type);
    else
        WindowCanvasControl::Instance->PopupWindow(title, content, done, type);
}
