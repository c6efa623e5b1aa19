#include "brackwise.h"

#include <QtTest>

class WindowFormTest : public QObject
{
    Q_OBJECT
};

QTEST_MAIN(WindowFormTest)
#include "tst_windowform.moc"
