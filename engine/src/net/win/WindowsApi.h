// The Windows API header as the engine's Windows files take it: without the rarely used parts and
// without the min/max macros (lean, it takes no winsock.h, so winsock2.h may follow it).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
