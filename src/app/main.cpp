#include <QApplication>

#include "TFrmROMHandler.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tarvel Manager");
    TFrmROMHandler window;
    window.show();
    return app.exec();
}
