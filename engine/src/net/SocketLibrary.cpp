#include "SocketLibrary.h"

#include "SocketSystem.h"

namespace ZD::Net {

SocketLibrary::SocketLibrary() : m_started(sys::startSocketLibrary()) {}

SocketLibrary::~SocketLibrary() {
    if (m_started) sys::stopSocketLibrary();
}

}  // namespace ZD::Net
