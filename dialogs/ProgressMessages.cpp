/*
 * Turns progress messages into bar positions and status texts, and tells the caller whether the
 * message was one of them.
 */
#include "dialogs/ProgressMessages.h"

bool HandleProgressMessage(UINT message, WPARAM wParam, LPARAM lParam, CProgressCtrl* progress,
                           const std::function<void(const std::string& text)>& show)
{
    switch (message) {
    case WM_EFFECT_PROGRESS_START:
        if (progress) {
            // After a start with wParam 4 and three steps, the bar stands at 3 of 4.
            progress->SetRange(0, static_cast<int>(wParam));
            progress->SetPos(0);
        }
        if (const auto* text = reinterpret_cast<const std::string*>(lParam))
            show(*text);
        return true;
    case WM_EFFECT_PROGRESS_STEP:
        if (progress)
            progress->SetPos(progress->GetPos() + 1);
        return true;
    case WM_EFFECT_PROGRESS_END:
        if (progress)
            progress->SetPos(0);
        // The empty text wipes the last status along with the bar.
        show(std::string());
        return true;
    case WM_EFFECT_STATUS:
        if (const auto* text = reinterpret_cast<const std::string*>(wParam))
            show(*text);
        return true;
    default:
        return false;
    }
}
