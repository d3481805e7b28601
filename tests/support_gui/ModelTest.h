#pragma once

#include <QAbstractItemModelTester>
#include <QtGlobal>

namespace testsupport {

// Runs a QAbstractItemModelTester over the model while the object lives and turns each of its
// complaints into a test failure; other warnings of Qt go to stderr. Objects nest (the message
// handler of Qt is restored in reverse order). The model must outlive the object.
class ModelTest {
public:
    explicit ModelTest(QAbstractItemModel* model);
    ~ModelTest();
    ModelTest(const ModelTest&) = delete;
    ModelTest& operator=(const ModelTest&) = delete;

private:
    QtMessageHandler m_previousHandler; // installed before the tester checks the model
    QAbstractItemModelTester m_tester;
};

} // namespace testsupport
