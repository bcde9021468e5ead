#pragma once
// What a yoke window shows, computed without a window: texts and back colours
// by control name ("boxBank", element i of an array as "SwitchIndicator(3)").
// The window copies them into its controls; tests read them here.

#include <QHash>
#include <QString>

// A back colour (the core has no GUI types).
struct YokeColour {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const YokeColour&) const = default;
};

struct YokeView {
    QHash<QString, QString> text;
    QHash<QString, YokeColour> back;

    void setText(const QString& name, const QString& t) { text.insert(name, t); }
    void setBack(const QString& name, const YokeColour& c) { back.insert(name, c); }
    QString textOf(const QString& name) const { return text.value(name); }
    YokeColour backOf(const QString& name) const { return back.value(name); }
};

inline QString elementName(const QString& name, int i)
{
    return name + QLatin1Char('(') + QString::number(i) + QLatin1Char(')');
}

inline constexpr YokeColour YokeRed{255, 0, 0};
inline constexpr YokeColour YokeGreen{0, 192, 0};
