// Copies the command line, builds the application and hands over to start-up.
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return 0;
}
