/*
 * Holds CHttpGetException's run-time class record, its constructor and empty overrides. The record
 * names the class, gives its size and schema and points at CreateObject for dynamic creation. It
 * reaches CException's record through a function.
 */
#include "datetime/CHttpGetException.h"

namespace {

CRuntimeClass* BaseOfCHttpGetException() { return &CException::classCException; }

}  // namespace

CRuntimeClass CHttpGetException::classCHttpGetException = {
    "CHttpGetException", sizeof(CHttpGetException), 0xFFFF, &CHttpGetException::CreateObject,
    &BaseOfCHttpGetException};

CHttpGetException::CHttpGetException(int errorCode) : m_nErrorCode(errorCode) {}

CRuntimeClass* CHttpGetException::GetRuntimeClass() const { return &classCHttpGetException; }

CHttpGetException::~CHttpGetException() = default;

void CHttpGetException::Serialize(CArchive&) {}

void CHttpGetException::AssertValid() const {}

void CHttpGetException::Dump(CDumpContext&) const {}

CObject* CHttpGetException::CreateObject() { return new CHttpGetException(0); }
