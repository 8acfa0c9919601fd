// A core source that includes a header of the widget folder: must not build.
#include "shell/CMainFrame.h"
