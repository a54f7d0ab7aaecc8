// CHttpGetException: the exception of the HTTP fetch family, with run-time
// class information. The library itself never creates or throws one; it is
// there for programs of the family that report a failed fetch by throwing.
#ifndef QUILLET_DATETIME_CHTTPGETEXCEPTION_H
#define QUILLET_DATETIME_CHTTPGETEXCEPTION_H

#include "../txt/CObject.h"

class CHttpGetException : public CException {
 public:
  /// An exception carrying the error code (auto-delete, as CException).
  explicit CHttpGetException(int errorCode);
  /// classCHttpGetException.
  CRuntimeClass* GetRuntimeClass() const override;
  ~CHttpGetException() override;
  /// Does nothing: the class has no serialisation schema.
  void Serialize(CArchive& archive) override;
  /// Does nothing.
  void AssertValid() const override;
  /// Does nothing.
  void Dump(CDumpContext& context) const override;

  /// Dynamic creation: a new instance with code 0 (classCHttpGetException's
  /// CreateObject), owned by the caller.
  static CObject* CreateObject();

  /// Named "CHttpGetException", base CException, schema 0xFFFF (none),
  /// dynamically creatable.
  static CRuntimeClass classCHttpGetException;

  int m_nErrorCode;  ///< the code given to the constructor
};

#endif
