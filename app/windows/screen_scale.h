// The scale of the Windows game's window (app/scale.h): the monitor's own, and the new
// monitor's when the window is moved to one of another DPI.
#pragma once

// From the DPI of the monitor at the window's place (96 is 1x), or TUMBRIX_SCALE, brought down
// to what fits in that monitor's work area. The .exe's manifest declares per-monitor DPI
// awareness, so Windows tells the monitor's own DPI and does not stretch the window.
int windowScale();

// From now on a move to a monitor of another DPI (WM_DPICHANGED) gives the window that
// monitor's scale: its client area s times the picture, as large as at its earlier scale.
void followDpiChanges();
