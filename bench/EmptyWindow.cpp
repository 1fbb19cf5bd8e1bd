// The yardstick for bench/startup: a Qt 6 program that shows one empty
// window and reports its first paint as Belvor does.
#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdio>

class EmptyWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (m_stamped)
            return;
        m_stamped = true;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf(stderr, "first-paint %lld\n",
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
    }

private:
    bool m_stamped = false;
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    EmptyWindow window;
    window.resize(493, 236);
    window.show();
    return app.exec();
}
