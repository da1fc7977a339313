// The floor a converter's start-up is measured against (bench_startup runs
// it): the least its main window needs, made with the toolkit alone. An MDI
// frame with a menu and one child holding an amount field and two currency
// lists, shown maximised as the main window first shows, and the program ends.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    window.menuBar()->addMenu("&File");
    auto* child = new QWidget;
    auto* layout = new QVBoxLayout(child);
    layout->addWidget(new QLineEdit("1"));
    for (int i = 0; i < 2; ++i) {
        auto* list = new QComboBox;
        list->addItems({"Euro", "U.S. Dollar", "Yen"});
        layout->addWidget(list);
    }
    area->addSubWindow(child)->show();
    window.showMaximized();
    QApplication::processEvents();
    _exit(0);
}
