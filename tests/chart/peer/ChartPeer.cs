// The conformance peer: the game's chart classes as the platform defines
// them, serialized by the platform's own BinaryFormatter. Built into an
// assembly whose display name is the game's library name (see CMakeLists.txt).
//
//   mono ArrowClash.exe batch LIST
//
// LIST holds one job per line:
//   write SCRIPT OUT   apply the chart script SCRIPT to a new chart, serialize to OUT
//   read IN OUT        deserialize IN and describe the chart in OUT (see Describe)

using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable] public enum Direction { Up = 0, Down = 1, Left = 2, Right = 3 }
[Serializable] public enum NoteType { Normal = 0, Trail = 1 }

[Serializable]
public class Note {
    public float SpawnTime = 1.0f;
    public Direction Dir = Direction.Right;
    public NoteType Type = NoteType.Normal;
    public float TrailLenght = 0.1f;
}

[Serializable]
public class Chart {
    public float BPS = 0.6f;
    public float Subdivisions = 16.0f;
    public List<Note> Notes = new List<Note>(10);
}

public static class ChartPeer {
    static float ParseFloat(string s) {
        if (s.StartsWith("0x"))
            return BitConverter.ToSingle(BitConverter.GetBytes(uint.Parse(s.Substring(2), NumberStyles.HexNumber)), 0);
        return float.Parse(s, CultureInfo.InvariantCulture);
    }

    static string Bits(float f) {
        return "0x" + BitConverter.ToUInt32(BitConverter.GetBytes(f), 0).ToString("x8");
    }

    static Note ParseNote(string[] w, int at) {
        var n = new Note();
        n.SpawnTime = ParseFloat(w[at]);
        n.Dir = (Direction)int.Parse(w[at + 1], CultureInfo.InvariantCulture);
        n.Type = (NoteType)int.Parse(w[at + 2], CultureInfo.InvariantCulture);
        n.TrailLenght = ParseFloat(w[at + 3]);
        return n;
    }

    static Chart Apply(string script) {
        var chart = new Chart();
        foreach (var raw in script.Split('\n')) {
            var w = raw.Split(new[] { ' ', '\t', '\r' }, StringSplitOptions.RemoveEmptyEntries);
            if (w.Length == 0 || w[0].StartsWith("#")) continue;
            switch (w[0]) {
                case "bps": chart.BPS = ParseFloat(w[1]); break;
                case "subdivisions": chart.Subdivisions = ParseFloat(w[1]); break;
                case "capacity": chart.Notes.Capacity = int.Parse(w[1], CultureInfo.InvariantCulture); break;
                case "clear": chart.Notes.Clear(); break;
                case "removeat": chart.Notes.RemoveAt(int.Parse(w[1], CultureInfo.InvariantCulture)); break;
                case "add": chart.Notes.Add(ParseNote(w, 1)); break;
                case "insert": chart.Notes.Insert(int.Parse(w[1], CultureInfo.InvariantCulture), ParseNote(w, 2)); break;
                case "set": chart.Notes[int.Parse(w[1], CultureInfo.InvariantCulture)] = ParseNote(w, 2); break;
                default: throw new ArgumentException("unknown chart script line: " + raw);
            }
        }
        return chart;
    }

    // The list's bookkeeping is private; the serializer's view of it is what
    // the chart file records.
    static int Private(List<Note> list, string field) {
        return (int)typeof(List<Note>).GetField(field, System.Reflection.BindingFlags.NonPublic |
                                                       System.Reflection.BindingFlags.Instance).GetValue(list);
    }

    static string Describe(object root) {
        var chart = root as Chart;
        if (chart == null) return "error root is " + (root == null ? "null" : root.GetType().FullName) + "\n";
        var s = new System.Text.StringBuilder();
        s.Append("ok\n");
        s.Append("bps " + Bits(chart.BPS) + "\n");
        s.Append("subdivisions " + Bits(chart.Subdivisions) + "\n");
        s.Append("capacity " + chart.Notes.Capacity + "\n");
        s.Append("version " + Private(chart.Notes, "_version") + "\n");
        s.Append("count " + chart.Notes.Count + "\n");
        foreach (var n in chart.Notes)
            s.Append("note " + Bits(n.SpawnTime) + " " + (int)n.Dir + " " + (int)n.Type + " " + Bits(n.TrailLenght) + "\n");
        return s.ToString();
    }

    public static int Main(string[] args) {
        if (args.Length != 2 || args[0] != "batch") {
            Console.Error.WriteLine("usage: ArrowClash.exe batch LIST");
            return 2;
        }
        foreach (var line in File.ReadAllLines(args[1])) {
            var w = line.Split('\t');
            if (w.Length != 3) continue;
            if (w[0] == "write") {
                var chart = Apply(File.ReadAllText(w[1]));
                using (var f = File.Create(w[2])) new BinaryFormatter().Serialize(f, chart);
            } else if (w[0] == "read") {
                string text;
                try {
                    using (var f = File.OpenRead(w[1])) text = Describe(new BinaryFormatter().Deserialize(f));
                } catch (Exception e) {
                    text = "error " + e.GetType().Name + ": " + e.Message.Replace('\n', ' ') + "\n";
                }
                File.WriteAllText(w[2], text);
            }
        }
        return 0;
    }
}
