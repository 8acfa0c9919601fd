// CWinCriticalLock as a std::recursive_mutex held in the class's storage.
#include <mutex>
#include <new>

#include "CWinCriticalLock.h"

namespace {

static_assert(sizeof(std::recursive_mutex) <= CWinCriticalLock::kStorageBytes && alignof(std::recursive_mutex) <= 16);

// The storage is declared as bytes, so launder is needed to reach the mutex living in them.
std::recursive_mutex& mutexIn(unsigned char* storage) {
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(storage));
}

}  // namespace

CWinCriticalLock::CWinCriticalLock(int spinCount) : m_spinCount(spinCount) { new (m_storage) std::recursive_mutex(); }

// Placement new leaves destruction to this class, so the mutex's destructor is called by hand; no
// thread may still hold it.
CWinCriticalLock::~CWinCriticalLock() { mutexIn(m_storage).~recursive_mutex(); }

void CWinCriticalLock::lock() { mutexIn(m_storage).lock(); }

bool CWinCriticalLock::tryLock() { return mutexIn(m_storage).try_lock(); }

void CWinCriticalLock::unlock() { mutexIn(m_storage).unlock(); }
