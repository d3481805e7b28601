/*
 * Puts a Qt message handler in place for the lifetime of a model tester, so that the tester's
 * warnings become test failures.
 */
#include "tests/support_gui/ModelTest.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace testsupport {

namespace {

void ReportModelTestComplaints(QtMsgType type, const QMessageLogContext& context,
                               const QString& message) {
    // The category tells the tester's messages from others, and a null one is read as empty. Of
    // the rest, debug and info messages are dropped.
    if (QString::fromUtf8(context.category ? context.category : "")
            .contains(QStringLiteral("modeltest")))
        ADD_FAILURE() << message.toStdString();
    else if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

ModelTest::ModelTest(QAbstractItemModel* model)
    : m_previousHandler(qInstallMessageHandler(ReportModelTestComplaints)),
      m_tester(model, QAbstractItemModelTester::FailureReportingMode::Warning) {}

ModelTest::~ModelTest() {
    qInstallMessageHandler(m_previousHandler);
}

} // namespace testsupport
