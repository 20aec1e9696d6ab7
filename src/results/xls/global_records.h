#pragma once

#include "results/xls/biff_record.h"
#include "results/xls/biff_text.h"

// The records that describe the workbook as a whole. The defaults are what an export is written with.

/// Opens the globals and every worksheet.
struct CBiffBof : CBiffRecord {
    enum class Substream : quint16 { Globals = 0x0005, Worksheet = 0x0010 };

    explicit CBiffBof(Substream type) : CBiffRecord(0x0809), Type(type) {}
    void WriteData(BiffData& out) const override {
        out.Put(Version, quint16(Type), Build, BuildYear, HistoryFlags, LowestVersion);
    }

    quint16 Version = 0x0600;
    Substream Type;
    quint16 Build = 6560;
    quint16 BuildYear = 1997;
    quint32 HistoryFlags = 0x0000C0C9;
    quint32 LowestVersion = 0x00000306;
};

/// The workbook's window. Lengths are in 1/20 point.
struct CBiffWindow1 : CBiffRecord {
    CBiffWindow1() : CBiffRecord(0x003D) {}
    void WriteData(BiffData& out) const override {
        out.Put(Left, Top, Width, Height, Options, ActiveSheet, FirstVisibleTab, SelectedTabs, TabBarPerMille);
    }

    quint16 Left = 120;
    quint16 Top = 120;
    quint16 Width = 15135;
    quint16 Height = 9300;
    quint16 Options = 0x0038;  ///< Both scroll bars and the tab bar.
    quint16 ActiveSheet = 0;
    quint16 FirstVisibleTab = 0;
    quint16 SelectedTabs = 1;
    quint16 TabBarPerMille = 600;
};

struct CBiffFont : CBiffRecord {
    CBiffFont() : CBiffRecord(0x0031) {}
    void WriteData(BiffData& out) const override {
        out.Put(Height, Options, ColorIndex, Weight, Escapement, Underline, Family, CharacterSet, kReserved8);
        Name.Write(out);
    }

    quint16 Height = 200;  ///< In 1/20 point.
    quint16 Options = 0;
    quint16 ColorIndex = 0x7FFF;  ///< The system's text colour.
    quint16 Weight = 400;
    quint16 Escapement = 0;
    quint8 Underline = 0;
    quint8 Family = 0;
    quint8 CharacterSet = 0;
    BiffShortString Name{QStringLiteral("Arial")};
};

/// A format that cells and styles refer to by its place in the list.
struct CBiffXf : CBiffRecord {
    CBiffXf() : CBiffRecord(0x00E0) {}
    void WriteData(BiffData& out) const override {
        out.Put(FontIndex, NumberFormatIndex, TypeAndProtection, Alignment, Rotation, Indent, UsedAttributes);
        out.Put(BorderLines, BorderColors, PatternColors);
    }

    quint16 FontIndex = 0;
    quint16 NumberFormatIndex = 0;
    quint16 TypeAndProtection = 0xFFF5;  ///< A locked style without a parent.
    quint8 Alignment = 0x20;             ///< At the bottom of the cell.
    quint8 Rotation = 0;
    quint8 Indent = 0;
    quint8 UsedAttributes = 0;
    quint32 BorderLines = 0;
    quint32 BorderColors = 0;
    quint16 PatternColors = 0x20C0;  ///< The system's foreground and background.
};

/// A built-in style, or one of the workbook's own when it has a name.
struct CBiffStyle : CBiffRecord {
    static constexpr quint16 kBuiltIn = 0x8000;

    CBiffStyle() : CBiffRecord(0x0293) {}
    void WriteData(BiffData& out) const override {
        if (Name.IsEmpty()) {
            out.Put(quint16(XfIndex | kBuiltIn), BuiltInId, OutlineLevel);
        } else {
            out.Put(XfIndex);
            Name.Write(out);
        }
    }

    quint16 XfIndex = 0;
    quint8 BuiltInId = 0;
    quint8 OutlineLevel = 0xFF;
    BiffLongString Name;
};

/// Names a sheet and says where in the stream its BOF is.
struct CBiffBoundSheet : CBiffRecord {
    CBiffBoundSheet() : CBiffRecord(0x0085) {}
    void WriteData(BiffData& out) const override {
        out.Put(StreamPosition, Visibility, SheetType);
        Name.Write(out);
    }

    quint32 StreamPosition = 0;
    quint8 Visibility = 0;
    quint8 SheetType = 0;
    BiffShortString Name{QByteArrayLiteral("Sheet1")};
};
