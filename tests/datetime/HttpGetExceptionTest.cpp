// CHttpGetException: its run-time class, dynamic creation, and the
// exception base it shares with the text library.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "datetime/CHttpGetException.h"
#include "support/UiServices.h"
#include "tests/support/FreshState.h"

namespace {

using quillet::test::FreshStateTest;

// The run-time class record gives the name, object size and a base-class getter that points to
// CException; IsDerivedFrom follows that chain up to CObject.
TEST(HttpGetExceptionTest, RunTimeClass) {
  const CRuntimeClass& cls = CHttpGetException::classCHttpGetException;
  EXPECT_STREQ(cls.m_lpszClassName, "CHttpGetException");
  EXPECT_EQ(cls.m_wSchema, 0xFFFFu);
  EXPECT_EQ(cls.m_nObjectSize, static_cast<int>(sizeof(CHttpGetException)));
  ASSERT_NE(cls.m_pfnGetBaseClass, nullptr);
  EXPECT_EQ(cls.m_pfnGetBaseClass(), &CException::classCException);
  EXPECT_TRUE(cls.IsDerivedFrom(&CObject::classCObject));

  const CHttpGetException e(404);
  EXPECT_EQ(e.m_nErrorCode, 404);
  EXPECT_EQ(e.GetRuntimeClass(), &cls);
  EXPECT_TRUE(e.IsKindOf(&CException::classCException));
  EXPECT_FALSE(e.IsKindOf(&CMemoryException::classCMemoryException));
}

// CreateObject builds through the default constructor, which leaves the error code 0.
TEST(HttpGetExceptionTest, DynamicCreationGivesCodeZero) {
  std::unique_ptr<CObject> made(CHttpGetException::classCHttpGetException.CreateObject());
  ASSERT_NE(made, nullptr);
  ASSERT_TRUE(made->IsKindOf(&CHttpGetException::classCHttpGetException));
  EXPECT_EQ(static_cast<CHttpGetException*>(made.get())->m_nErrorCode, 0);
}

// The exception is thrown as a pointer to a heap object, caught as CException* and released with
// Delete rather than delete.
TEST(HttpGetExceptionTest, ThrownAndDeletedAsTheFrameworkDoes) {
  int code = 0;
  try {
    throw new CHttpGetException(12029);
  } catch (CException* e) {
    ASSERT_TRUE(e->IsKindOf(&CHttpGetException::classCHttpGetException));
    code = static_cast<CHttpGetException*>(e)->m_nErrorCode;
    char text[50] = "x";
    // The base version reports no message and clears the buffer, which had held "x".
    EXPECT_FALSE(e->GetErrorMessage(text, sizeof text));  // CException's own: none
    EXPECT_STREQ(text, "");
    e->Delete();
  }
  EXPECT_EQ(code, 12029);
}

class ExceptionReportTest : public FreshStateTest {};

// SetNextAnswer scripts what the next box returns. ReportError shows the error text, or a fixed
// line when there is none, and adds topmost to the box style it is given (OK by default).
TEST_F(ExceptionReportTest, ReportErrorShowsTheDescriptionInABox) {
  quillet::ui::SetNextAnswer(quillet::ui::kIdOk);
  const CHttpGetException e(5);
  EXPECT_EQ(e.ReportError(), quillet::ui::kIdOk);
  quillet::ui::SetNextAnswer(quillet::ui::kIdCancel);
  CMemoryException memory;
  EXPECT_EQ(memory.ReportError(quillet::ui::kMbOkCancel), quillet::ui::kIdCancel);
  const auto boxes = quillet::ui::ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "No error message is available.");
  EXPECT_EQ(boxes[0].caption, "AmiBroker Module Preparation");
  EXPECT_EQ(boxes[0].flags, quillet::ui::kMbOk | quillet::ui::kMbTopMost);
  EXPECT_EQ(boxes[1].text, "Out of memory.");
  EXPECT_EQ(boxes[1].flags, quillet::ui::kMbOkCancel | quillet::ui::kMbTopMost);
}

}  // namespace
