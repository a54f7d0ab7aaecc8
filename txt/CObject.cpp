#include "txt/CObject.h"

#include <cstring>

namespace {

CRuntimeClass* BaseOfCException() { return &CObject::classCObject; }
CRuntimeClass* BaseOfCMemoryException() { return &CException::classCException; }

void CopyMessage(const char* text, char* buffer, unsigned int maxChars) {
  if (buffer == nullptr || maxChars == 0) return;
  std::strncpy(buffer, text, maxChars - 1);
  buffer[maxChars - 1] = '\0';
}

CMemoryException theMemoryException;

}  // namespace

// ---- CRuntimeClass --------------------------------------------------------

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
  for (const CRuntimeClass* cls = this; cls != nullptr;
       cls = cls->m_pfnGetBaseClass ? cls->m_pfnGetBaseClass() : nullptr)
    if (cls == base) return true;
  return false;
}

// ---- CObject ------------------------------------------------------------------

CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
CObject::~CObject() = default;
void CObject::Serialize(CArchive&) {}
void CObject::AssertValid() const {}
void CObject::Dump(CDumpContext&) const {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const {
  return GetRuntimeClass()->IsDerivedFrom(cls);
}

// ---- Exceptions ---------------------------------------------------------------

CRuntimeClass CException::classCException = {"CException", sizeof(CException), 0xFFFF, nullptr,
                                             &BaseOfCException};

CException::~CException() = default;
CRuntimeClass* CException::GetRuntimeClass() const { return &classCException; }

bool CException::GetErrorMessage(char* buffer, unsigned int maxChars) const {
  CopyMessage("", buffer, maxChars);
  return false;
}

void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

CRuntimeClass CMemoryException::classCMemoryException = {
    "CMemoryException", sizeof(CMemoryException), 0xFFFF, nullptr, &BaseOfCMemoryException};

CRuntimeClass* CMemoryException::GetRuntimeClass() const { return &classCMemoryException; }

bool CMemoryException::GetErrorMessage(char* buffer, unsigned int maxChars) const {
  CopyMessage("Out of memory.", buffer, maxChars);
  return true;
}

void AfxThrowMemoryException() { throw &theMemoryException; }
