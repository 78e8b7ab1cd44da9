// Reading a monitor's DPI and room, and taking a new monitor's scale when the window moves.
#include "app/windows/screen_scale.h"

#include <windows.h>
#include <shellscalingapi.h>

#include "app/frame.h"
#include "app/scale.h"
#include "app/windows/subclass.h"

namespace {

WNDPROC behind = nullptr;

double monitorDpi(HMONITOR monitor) {
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY) != S_OK) return 0;
    return dpiY;
}

// The room from a window's top-left corner at (left, top) to the monitor's work area's far edges,
// less the window's frame (its title bar and borders) around the client area.
WindowRoom roomFrom(HMONITOR monitor, int left, int top, SIZE frame) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info) == 0) return {0, 0};
    return {info.rcWork.right - left - frame.cx, info.rcWork.bottom - top - frame.cy};
}

// The frame freeglut puts around a new window's client area.
SIZE newWindowFrame() {
    RECT outer = {0, 0, 0, 0};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

SIZE frameOf(HWND window) {
    RECT outer{};
    RECT client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    return {(outer.right - outer.left) - client.right, (outer.bottom - outer.top) - client.bottom};
}

// Windows suggests where the window goes on the new monitor; the game keeps that corner and
// sizes the client area to a whole multiple of the picture itself: a resized window keeps its
// size in 1x pixels.
void takeNewScale(HWND window, UINT dpi, const RECT& suggested) {
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE frame = frameOf(window);  // measured at the new DPI, which sizes the title bar
    const HMONITOR monitor = MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST);
    const int scale = chooseScale(dpi, roomFrom(monitor, suggested.left, suggested.top, frame)).scale;
    const int oldScale = frameScale();
    RECT client{};
    GetClientRect(window, &client);
    const int width = (client.right + oldScale - 1) / oldScale * scale;
    const int height = (client.bottom + oldScale - 1) / oldScale * scale;
    setFrameScale(scale);
    SetWindowPos(window, nullptr, 0, 0, width + frame.cx, height + frame.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    wantFrame();
}

LRESULT CALLBACK dpiWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_DPICHANGED) return handOn(behind, window, message, wParam, lParam);
    takeNewScale(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
    return 0;
}

}  // namespace

int windowScale() {
    const HMONITOR monitor = MonitorFromPoint({kWindowLeft, kWindowTop}, MONITOR_DEFAULTTOPRIMARY);
    return chooseScale(monitorDpi(monitor), roomFrom(monitor, kWindowLeft, kWindowTop, newWindowFrame()))
        .scale;
}

void followDpiChanges() {
    const HWND window = gameWindow();
    if (window != nullptr) behind = placeInFront(window, dpiWindowProcedure);
}
