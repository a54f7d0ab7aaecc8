/*
 * Implements run-time class information and the framework's exceptions. Each class has a static
 * CRuntimeClass whose base-class function links it to its parent's record, and IsKindOf walks that
 * chain from the object's own class. CException::ReportError chooses a text from GetErrorMessage,
 * a string resource or a fixed sentence, and shows it in a top-most message box. CMemoryException
 * exists as one static object with auto-delete off, thrown by pointer, so Delete leaves it alone.
 */
#include "txt/CObject.h"

#include <cstring>
#include <string>

#include "platform/Resources.h"
#include "support/UiServices.h"
#include "txt/ResourceIds.h"

namespace {

// Functions rather than plain pointers, because m_pfnGetBaseClass in the class records is a
// function pointer.
CRuntimeClass* BaseOfCException() { return &CObject::classCObject; }
CRuntimeClass* BaseOfCMemoryException() { return &CException::classCException; }

// strncpy leaves no terminator when text fills the space, so the last byte is set to NUL,
// truncating to maxChars-1 characters. A null buffer or zero size copies nothing.
void CopyMessage(const char* text, char* buffer, unsigned int maxChars) {
  if (buffer == nullptr || maxChars == 0) return;
  std::strncpy(buffer, text, maxChars - 1);
  buffer[maxChars - 1] = '\0';
}

// Built with autoDelete false by CMemoryException's constructor, so Delete never frees it.
CMemoryException theMemoryException;

// ReportError: the longest description shown, and the text without one.
constexpr unsigned int kMaxReportedError = 1024;
constexpr char kNoErrorMessage[] = "No error message is available.";

}  // namespace

// ---- CRuntimeClass --------------------------------------------------------

CObject* CRuntimeClass::CreateObject() const {
  // Null when the class has no creation function.
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

// Example: starting at CMemoryException, the walk visits CException and then CObject, whose null
// base function ends the chain. So IsDerivedFrom(&CObject::classCObject) is true, and an unrelated
// record is never met.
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
  // Writes an empty string into the buffer and returns false, so ReportError falls back to the
  // resource text.
  CopyMessage("", buffer, maxChars);
  return false;
}

// The text comes from GetErrorMessage first, then from resource messageId if it is non-zero and
// loads. Otherwise it is kNoErrorMessage.
int CException::ReportError(unsigned int type, unsigned int messageId) const {
  char description[kMaxReportedError];
  std::string text;
  if (GetErrorMessage(description, sizeof description))
    text = description;
  else if (messageId == 0 || !quillet::plat::LoadStringResource(messageId, text))
    text = kNoErrorMessage;
  std::string caption;
  quillet::plat::LoadStringResource(IDS_APP_TITLE, caption);
  // kMbTopMost is always added to the caller's flags.
  return quillet::ui::ShowMessageBox(text.c_str(), caption.c_str(), type | quillet::ui::kMbTopMost);
}

void CException::Delete() {
  // Only exceptions made with autoDelete true delete themselves. These must be on the heap.
  if (m_bAutoDelete) delete this;
}

CRuntimeClass CMemoryException::classCMemoryException = {
    "CMemoryException", sizeof(CMemoryException), 0xFFFF, nullptr, &BaseOfCMemoryException};

CRuntimeClass* CMemoryException::GetRuntimeClass() const { return &classCMemoryException; }

bool CMemoryException::GetErrorMessage(char* buffer, unsigned int maxChars) const {
  CopyMessage("Out of memory.", buffer, maxChars);
  return true;
}

// Throws the address of the static object. A catcher's Delete call leaves it in place.
void AfxThrowMemoryException() { throw &theMemoryException; }
