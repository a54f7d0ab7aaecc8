// A minimal framework base: run-time class information, the root object
// with its virtual operations, and the exception types the library throws.
#ifndef QUILLET_TXT_COBJECT_H
#define QUILLET_TXT_COBJECT_H

class CObject;
class CArchive;      ///< serialisation archive; the library serialises nothing
class CDumpContext;  ///< diagnostic dump target; the library dumps nothing

/// Run-time class information of a CObject-derived class.
struct CRuntimeClass {
  const char* m_lpszClassName;
  int m_nObjectSize;
  unsigned int m_wSchema;                 ///< 0xFFFF: not serialisable
  CObject* (*m_pfnCreateObject)();        ///< null: no creation by name
  CRuntimeClass* (*m_pfnGetBaseClass)();  ///< null for CObject itself

  /// A new object of the class, or null when it cannot be created by name.
  CObject* CreateObject() const;
  /// true when this class is `base` or derives from it.
  bool IsDerivedFrom(const CRuntimeClass* base) const;
};

/// Root of the framework-style classes. Virtual operations in slot order:
/// GetRuntimeClass, destructor, Serialize, AssertValid, Dump (CException
/// adds GetErrorMessage and ReportError).
class CObject {
 public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject();
  /// Does nothing: no class of the library is serialisable.
  virtual void Serialize(CArchive& archive);
  /// Does nothing.
  virtual void AssertValid() const;
  /// Does nothing.
  virtual void Dump(CDumpContext& context) const;

  /// true when the object's class is `cls` or derives from it.
  bool IsKindOf(const CRuntimeClass* cls) const;

  static CRuntimeClass classCObject;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

/// Base of the thrown exceptions. Thrown and caught as pointers
/// (catch (CException* e) { ...; e->Delete(); }).
class CException : public CObject {
 public:
  explicit CException(bool autoDelete = true) : m_bAutoDelete(autoDelete) {}
  ~CException() override;
  CRuntimeClass* GetRuntimeClass() const override;
  /// Copies a description into buffer (at most maxChars-1 characters).
  /// false when there is none.
  virtual bool GetErrorMessage(char* buffer, unsigned int maxChars) const;
  /// Shows the description in a message box (the UI seam of
  /// support/UiServices.h: flags `type`, top-most, captioned with the
  /// program's title): GetErrorMessage's text, else the string resource
  /// messageId (when not 0), else "No error message is available.".
  /// Result: the button chosen (a kId* value).
  virtual int ReportError(unsigned int type = 0, unsigned int messageId = 0) const;
  /// Releases a heap-held exception; a static one is left alone.
  void Delete();

  static CRuntimeClass classCException;

 private:
  bool m_bAutoDelete;
};

/// The out-of-memory exception: one static object, thrown by pointer.
class CMemoryException : public CException {
 public:
  CMemoryException() : CException(false) {}
  CRuntimeClass* GetRuntimeClass() const override;
  bool GetErrorMessage(char* buffer, unsigned int maxChars) const override;

  static CRuntimeClass classCMemoryException;
};

/// Throws the process's static CMemoryException by pointer.
[[noreturn]] void AfxThrowMemoryException();

#endif
