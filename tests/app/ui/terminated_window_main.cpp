// A run for close_on_terminate_test: the save folder's lock held, one window whose close saves a file, SIGTERM
// handled; "ready" on stdout once the window shows. The folder is the first argument.

#include <cstdio>

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include "app/save_folder_files.h"
#include "app/save_folder_lock.h"
#include "app/ui/close_on_terminate.h"

namespace {

class SavingWindow : public QWidget {
public:
    explicit SavingWindow(QString path) : m_path(std::move(path)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        SaveFolderFiles().writeFile(m_path, "saved at close");
        event->accept();
    }

private:
    QString m_path;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    SaveFolderLock lock(folder);
    if (lock.claim() != SaveFolderLock::Outcome::held || !closeWindowsOnTerminate()) {
        return 3;
    }
    SavingWindow window(folder + "/closed.txt");
    window.show();
    QTimer::singleShot(0, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return QApplication::exec();
}
