// Writes the click sound the keyboard ships ("klick.wav"), run by the build: a short wooden tick, a
// falling tone with a noise attack, in 16-bit PCM mono at 44.1 kHz, the format every sound player takes.
// The file lasts 200 ms, the tick about 40 ms of it: PulseAudio may play nothing of a file shorter than
// some 150 ms. Usage: make_click_sound <output.wav>
#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kRate = 44100;
constexpr int kSamples = kRate / 5;

QByteArray clickSamples()
{
    QByteArray data(kSamples * 2, '\0');
    // A fixed noise sequence, so that every build makes the same file.
    std::uint32_t noise = 0x2545F491u;
    double phase = 0;
    for (int i = 0; i < kSamples; ++i) {
        const double t = double(i) / kRate;
        noise = noise * 1664525u + 1013904223u;
        const double white = double(noise >> 8) / double(1u << 24) * 2 - 1;
        const double frequency = 1800 - 900 * std::min(t / 0.04, 1.0);
        phase += 2 * std::numbers::pi * frequency / kRate;
        const double tone = std::sin(phase) * std::exp(-t / 0.012);
        const double attack = white * std::exp(-t / 0.002);
        const double value = 0.7 * tone + 0.3 * attack;
        const auto sample = static_cast<qint16>(std::lround(std::clamp(value, -1.0, 1.0) * 26000));
        qToLittleEndian<qint16>(sample, data.data() + 2 * i);
    }
    return data;
}

QByteArray wave(const QByteArray& samples)
{
    QByteArray out;
    const auto u32 = [&out](std::uint32_t v) {
        char bytes[4];
        qToLittleEndian<std::uint32_t>(v, bytes);
        out.append(bytes, 4);
    };
    const auto u16 = [&out](std::uint16_t v) {
        char bytes[2];
        qToLittleEndian<std::uint16_t>(v, bytes);
        out.append(bytes, 2);
    };
    out.append("RIFF", 4);
    u32(36 + samples.size());
    out.append("WAVEfmt ", 8);
    u32(16); // the format block's size
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2); // bytes per second
    u16(2);         // bytes per frame
    u16(16);        // bits per sample
    out.append("data", 4);
    u32(samples.size());
    out.append(samples);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_click_sound <output.wav>\n");
        return 2;
    }
    const QByteArray bytes = wave(clickSamples());
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "make_click_sound: %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
