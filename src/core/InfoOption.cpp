/*
 * Turns a command line into the text of `--help` or `--version`, or into nothing. infoOptionText
 * cuts the argument as start-up does and first defers to a real file of that name, which opens the
 * conversion window instead. printInfoOption gathers argv, asks infoOptionText, and writes any
 * answer to standard output.
 */
#include "InfoOption.h"

#include "CommandLine.h"
#include "Startup.h"

#include <cstdio>

namespace belvor {

namespace {

QString usageText() {
    return QStringLiteral(
        "用法：belvor [文件.mp3]\n"
        "Usage: belvor [file.mp3]\n"
        "\n"
        "不带参数时打开播放器主窗口：播放 MP3/MP2 文件，或将其中一段转换为 WAV 文件。\n"
        "Without an argument, opens the player's main window: play MP3/MP2 files, or\n"
        "convert a range of frames to a WAV file.\n"
        "\n"
        "带一个已存在的文件时只显示转换窗口：将整个文件转换为 WAV 文件，完成后自动退出。\n"
        "With an existing file, shows only the conversion window: converts the whole\n"
        "file to a WAV file and ends by itself.\n"
        "\n"
        "  --help     显示本说明 / show this help\n"
        "  --version  显示版本 / show the version\n");
}

} // namespace

std::optional<QString> infoOptionText(const QStringList& arguments) {
    // The cut that start-up makes, on a program path of the program file's
    // name alone: only its length counts.
    const QString argument = commandArgument(rebuiltCommandLine(QString(), arguments), QString());
    // This check comes before the word match, so a file actually named --help is converted rather
    // than answered with the usage text.
    if (opensConversionWindow(argument))
        return std::nullopt;
    if (argument == QLatin1String("--help"))
        return usageText();
    if (argument == QLatin1String("--version"))
        return QStringLiteral("Belvor " BELVOR_VERSION "\n");
    return std::nullopt;
}

bool printInfoOption(int argc, char* argv[]) {
    QStringList arguments;
    // argv[0] is skipped: the rebuilt command line gets an empty program path instead.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<QString> text = infoOptionText(arguments);
    if (!text)
        return false;
    // Written as UTF-8 bytes with fwrite and flushed at once, so the Chinese lines reach the
    // stream before main ends.
    const QByteArray bytes = text->toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return true;
}

} // namespace belvor
