// A core source that includes a Qt Widgets header: must not build.
#include <QWidget>
