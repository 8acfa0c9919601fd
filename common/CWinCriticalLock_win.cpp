// CWinCriticalLock as a critical section with its spin count, held in the class's storage.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <new>

#include "CWinCriticalLock.h"

namespace {

static_assert(sizeof(CRITICAL_SECTION) <= CWinCriticalLock::kStorageBytes && alignof(CRITICAL_SECTION) <= 16);

CRITICAL_SECTION* sectionIn(unsigned char* storage) {
    return std::launder(reinterpret_cast<CRITICAL_SECTION*>(storage));
}

}  // namespace

CWinCriticalLock::CWinCriticalLock(int spinCount) : m_spinCount(spinCount) {
    // Never fails on the Windows versions that run this (it cannot run out of memory since Vista).
    ::InitializeCriticalSectionAndSpinCount(new (m_storage) CRITICAL_SECTION, static_cast<DWORD>(spinCount));
}

CWinCriticalLock::~CWinCriticalLock() { ::DeleteCriticalSection(sectionIn(m_storage)); }

void CWinCriticalLock::lock() { ::EnterCriticalSection(sectionIn(m_storage)); }

bool CWinCriticalLock::tryLock() { return ::TryEnterCriticalSection(sectionIn(m_storage)) != FALSE; }

void CWinCriticalLock::unlock() { ::LeaveCriticalSection(sectionIn(m_storage)); }
