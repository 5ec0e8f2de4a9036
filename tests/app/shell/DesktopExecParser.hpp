#pragma once
// An independent reader of desktop-entry files for the tests: the key of
// the main group, string-value escapes undone, and an Exec value split into
// its arguments by the format's quoting rules. Anything the format does not
// allow is an error (none).
#include <QString>
#include <QStringList>
#include <optional>

namespace testing_desktop {

// The raw value of `key` in "[Desktop Entry]", or none.
inline std::optional<QString> rawValue(const QString& file, const QString& key) {
    bool main = false;
    for (const QString& line : file.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            main = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (main && line.startsWith(key + QLatin1Char('='))) return line.mid(key.size() + 1);
    }
    return std::nullopt;
}

// Undoes \s \n \t \r \\ of a string value.
inline std::optional<QString> unescapeValue(const QString& raw) {
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != QLatin1Char('\\')) {
            out += raw[i];
            continue;
        }
        if (++i == raw.size()) return std::nullopt;
        switch (raw[i].unicode()) {
            case u's': out += QLatin1Char(' '); break;
            case u'n': out += QLatin1Char('\n'); break;
            case u't': out += QLatin1Char('\t'); break;
            case u'r': out += QLatin1Char('\r'); break;
            case u'\\': out += QLatin1Char('\\'); break;
            default: return std::nullopt;
        }
    }
    return out;
}

// Splits an unescaped Exec value into arguments. Quoted arguments may hold
// anything; inside them only \" \` \$ \\ are escapes. Unquoted arguments
// may not hold reserved characters. "%%" stands for "%"; any other field
// code is an error, since the program's entry uses none.
inline std::optional<QStringList> splitExec(const QString& exec) {
    const QString reserved = QStringLiteral("\"'\\><~|&;$*?#()`");
    QStringList args;
    QString current;
    bool inArgument = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArgument) args << current;
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            inArgument = true;
            for (++i;; ++i) {
                if (i >= exec.size()) return std::nullopt;  // unterminated
                const QChar q = exec[i];
                if (q == QLatin1Char('"')) break;
                if (q == QLatin1Char('\\')) {
                    if (++i >= exec.size()) return std::nullopt;
                    if (!QStringLiteral("\"`$\\").contains(exec[i])) return std::nullopt;
                    current += exec[i];
                    continue;
                }
                if (q == QLatin1Char('`') || q == QLatin1Char('$')) return std::nullopt;  // must be escaped
                current += q;
            }
        } else if (reserved.contains(c)) {
            return std::nullopt;
        } else {
            inArgument = true;
            current += c;
        }
    }
    if (inArgument) args << current;
    for (QString& arg : args) {
        QString out;
        for (qsizetype i = 0; i < arg.size(); ++i) {
            if (arg[i] != QLatin1Char('%')) {
                out += arg[i];
                continue;
            }
            if (i + 1 >= arg.size() || arg[i + 1] != QLatin1Char('%')) return std::nullopt;
            out += QLatin1Char('%');
            ++i;
        }
        arg = out;
    }
    return args;
}

inline std::optional<QStringList> execArguments(const QString& file) {
    const auto raw = rawValue(file, QStringLiteral("Exec"));
    if (!raw) return std::nullopt;
    const auto value = unescapeValue(*raw);
    if (!value) return std::nullopt;
    return splitExec(*value);
}

}  // namespace testing_desktop
