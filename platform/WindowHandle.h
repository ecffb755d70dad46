#pragma once

#include <cstdint>

// A top-level or child window of any program on the desktop (an X window id). 0 names no window, the
// way a null HWND does.
using WindowHandle = std::uint64_t;
