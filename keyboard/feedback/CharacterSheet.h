#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// A character of our own: a picture sheet cut into frames of one size (numbered from 0, left to right,
// then top to bottom) and named animations, each a list of frame numbers. The description is a small
// INI text (".oxc"); README "Adding a character" shows one.
//
//   [Character]
//   Name=Orvi
//   Picture=orvi.png      (beside the description)
//   FrameWidth=96
//   FrameHeight=96
//   FrameMs=160           (time per frame)
//   [Animations]
//   Show=0 1 2
//   Idle=3 3 4 3
//   Speak=5 6
//   Hide=2 1 0
//
// Show, Idle, Speak and Hide must be there; a character may have more.
struct CharacterSheet
{
    QString Name;
    QImage Picture;
    QSize FrameSize;
    int FrameMs = 160;
    // Sorted by name.
    QStringList AnimationNames;
    QHash<QString, QList<int>> Animations;

    int frameCount() const;
    QImage frame(int index) const;
    // The frames of an animation, found by name in any letter case; empty when there is none.
    QList<int> animation(const QString& name) const;

    // Reads a description and its picture. False with *error (naming the file) when the description
    // is unreadable, the picture missing, a frame number outside the sheet or a required animation
    // missing; the sheet is then left as it was.
    static bool read(const QString& fileName, CharacterSheet& sheet, QString* error);
};
