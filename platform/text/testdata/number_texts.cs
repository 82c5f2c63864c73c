// Writes number_texts.tsv: how a .NET runtime writes doubles and floats in the formats the game
// uses. Run once with mono, commit the output; the C++ tests compare against it.
//   mcs -out:/tmp/number_texts.exe number_texts.cs && mono /tmp/number_texts.exe number_texts.tsv
// Each line: type (d or f), culture (- is invariant), the value's bits in hex, then one text per
// format of the header line. Values are drawn from a fixed seed, weighted towards halfway cases.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;

static class NumberTexts {
    static readonly string[] Formats = {
        "", "G", "G7", "G9", "G15", "G17", "R", "F0", "F1", "F2", "F3", "F4", "N2", "P1", "E3", "0.#", "#,##0.00"
    };

    static readonly Random Rng = new Random(20261227);

    static long Below(long limit) { return (long)(Rng.NextDouble() * limit); }
    static long Between(long low, long high) { return low + Below(high - low); }
    static double Signed(double v) { return Rng.Next(2) == 0 ? v : -v; }
    static float Signed(float v) { return Rng.Next(2) == 0 ? v : -v; }

    static long Bits52() { return ((long)Rng.Next(1 << 26) << 26) + Rng.Next(1 << 26); }

    static double RandomDouble(int minExp, int maxExp) {
        long exponent = Rng.Next(minExp, maxExp + 1) + 1023;
        return Signed(BitConverter.Int64BitsToDouble((exponent << 52) | Bits52()));
    }

    static float RandomFloat(int minExp, int maxExp) {
        int exponent = Rng.Next(minExp, maxExp + 1) + 127;
        return Signed(BitConverter.ToSingle(BitConverter.GetBytes((exponent << 23) | Rng.Next(1 << 23)), 0));
    }

    static List<double> Doubles() {
        var v = new List<double> {
            0.0, -0.0, 1.0, 0.1, 1.0 / 3, 0.1 + 0.2, 1.5, 2.5, -2.5, 0.5, 0.125, 1e15, 1e16, 1e-4, 1e-5,
            double.MaxValue, double.Epsilon, 2.2250738585072014e-308, 123456789012345678.0,
            7998944263904795.0, 5542479714165665.0, 517693334500162.5, -658897504517295.125,
            1.4999999999999998, 1234.5678, 9.995, 1.005, 0.045
        };
        for (int i = 0; i < 120; ++i) v.Add(RandomDouble(-25, 60));
        for (int i = 0; i < 60; ++i) v.Add(Signed(Between(1, 100000000000000000L) / Math.Pow(10, Rng.Next(0, 9))));
        // Exact halves at the 15th digit, and 16-digit integers ending in 5.
        for (int i = 0; i < 15; ++i) v.Add(Signed(Between(100000000000000L, 1000000000000000L) + 0.5));
        for (int i = 0; i < 15; ++i) v.Add(Signed(Between(100000000000000L, 900719925474099L) * 10 + 5.0));
        // Exact halves at the 17th digit.
        for (int i = 0; i < 20; ++i) v.Add(Signed(Between(100000000000000L, 1000000000000000L) + (2 * Rng.Next(4) + 1) / 8.0));
        // Halves at a few decimals: n/8, n/16, n/32.
        for (int i = 0; i < 30; ++i) v.Add(Signed(Between(1, 1000000) / (double)(8 << Rng.Next(3))));
        for (int i = 0; i < 20; ++i) v.Add(BitConverter.Int64BitsToDouble((Bits52() << 12) ^ Bits52()));
        v.RemoveAll(double.IsNaN);
        v.RemoveAll(double.IsInfinity);
        return v;
    }

    static List<float> Floats() {
        var v = new List<float> {
            0f, -0f, 1f, 0.1f, 1f / 3, 1.3f, 1.3000001f, 6.2831855f, 1.5f, 2.5f, 0.125f, 16777216f, 1e7f,
            1e-5f, float.MaxValue, float.Epsilon, 5121042.5f, 1234.5678f
        };
        for (int i = 0; i < 50; ++i) v.Add(RandomFloat(-20, 30));
        for (int i = 0; i < 25; ++i) v.Add(Signed((float)(Between(1, 100000000L) / Math.Pow(10, Rng.Next(0, 6)))));
        // Exact halves at the 8th digit.
        for (int i = 0; i < 20; ++i) v.Add(Signed((float)(Between(1000000, 8388608) + 0.5)));
        for (int i = 0; i < 15; ++i) v.Add(Signed((float)(Between(1, 100000) / (double)(8 << Rng.Next(3)))));
        for (int i = 0; i < 10; ++i) v.Add(BitConverter.ToSingle(BitConverter.GetBytes(Rng.Next() ^ (Rng.Next(2) << 31)), 0));
        v.RemoveAll(float.IsNaN);
        v.RemoveAll(float.IsInfinity);
        return v;
    }

    static void Write(TextWriter w, string type, string bits, CultureInfo culture, Func<string, CultureInfo, string> text) {
        var line = new StringBuilder();
        line.Append(type).Append('\t').Append(culture.Name == "" ? "-" : culture.Name).Append('\t').Append(bits);
        foreach (string format in Formats) line.Append('\t').Append(text(format, culture));
        w.Write(line.Append('\n').ToString());
    }

    static void Main(string[] args) {
        var invariant = CultureInfo.InvariantCulture;
        var german = CultureInfo.GetCultureInfo("de-DE");
        using (var w = new StreamWriter(args[0], false, new UTF8Encoding(false))) {
            w.Write("type\tculture\tbits\t" + string.Join("\t", Formats) + "\n");
            int index = 0;
            foreach (double d in Doubles()) {
                string bits = BitConverter.DoubleToInt64Bits(d).ToString("X16");
                Write(w, "d", bits, invariant, (f, c) => d.ToString(f, c));
                if (index++ % 6 == 0) Write(w, "d", bits, german, (f, c) => d.ToString(f, c));
            }
            index = 0;
            foreach (float x in Floats()) {
                string bits = BitConverter.ToInt32(BitConverter.GetBytes(x), 0).ToString("X8");
                Write(w, "f", bits, invariant, (f, c) => x.ToString(f, c));
                if (index++ % 6 == 0) Write(w, "f", bits, german, (f, c) => x.ToString(f, c));
            }
        }
    }
}
