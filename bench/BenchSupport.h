#pragma once

// What the benchmarks share: their command-line numbers, the median of their runs, and the large
// generated layouts they load.

#include "layout/OrvexShared.h"
#include "layout/TLetterPanel.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

// The number after the option name ("--rows 40"), at least 1; fallback when the option is not given.
inline int argValue(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

// The median of the runs (the mean of the middle two for an even count); -1 for no runs.
inline double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline double msSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Writes a layout file of rows x keysPerRow keys; makeKey makes key n (counted row by row from 0).
inline bool writeGridLayout(const QString& fileName,
                            int rows,
                            int keysPerRow,
                            const std::function<std::unique_ptr<TLetterModel>(int n)>& makeKey)
{
    TLetterPanel source;
    TLetterLineModel* model = source.LetterLineModel();
    model->SetRowCount(0);
    model->SetColCount(0);
    for (int r = 0; r < rows; ++r) {
        const int line = model->AddLine();
        for (int k = 0; k < keysPerRow; ++k) {
            auto key = makeKey(r * keysPerRow + k);
            key->Lines = model;
            model->AddLetter(line, std::move(key));
        }
    }
    TOXLayoutOptionContainer options;
    return SaveLayoutFile(fileName, options, source);
}

} // namespace bench
