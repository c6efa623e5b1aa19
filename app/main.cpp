#include "brackwise.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Brackwise window;
    window.show();
    return app.exec();
}
