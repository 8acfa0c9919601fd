#include "shell/LogEcho.h"

#include "shell/ConsoleWriter.h"

namespace norr::gui {

void LogEcho::push(const QString& line) { m_out.push(line.toUtf8() + '\n'); }

bool LogEcho::flush(std::chrono::milliseconds limit) { return m_out.flush(limit); }

}  // namespace norr::gui
