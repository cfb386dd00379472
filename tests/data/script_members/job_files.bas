' Job, import, export and check methods on kicad-older's profile and paste
' layers and three small drill files.
Sub Main
    Dim CAM As New Kelvarine.Tool
    CAM.Units = "mm"
    CAM.NewJob

    Show CAM, "ImportX Gerber into layer 1", CAM.ImportX("%SAMPLES%/chibi_2024-Edge.Cuts.gbr", "Gerber", 1, 0, 0)
    Show CAM, "ImportX Ge into layer 2", CAM.ImportX("%SAMPLES%/chibi_2024-B.Paste.gbr", "Ge", 2, 0, 0)
    Show CAM, "ImportX G", CAM.ImportX("%SAMPLES%/chibi_2024-B.Paste.gbr", "G", 5, 0, 0)
    Show CAM, "ImportX Dz", CAM.ImportX("%SAMPLES%/chibi_2024.drl", "Dz", 5, 0, 0)
    Show CAM, "layers with data", CAM.GetLayersWithData(False)
    Show CAM, "LayerExtension(1)", CAM.LayerExtension(1)
    Show CAM, "LayerExtension(0)", CAM.LayerExtension(0)

    CAM.CurrentLayer = 3
    CAM.AddToFileList "%DATA%/one.drl"
    CAM.AddToFileList "%DATA%/two.drl"
    CAM.AddToFileList "%DATA%/three.drl"
    CAM.Import "Drill"
    Show CAM, "Import Drill after three AddToFileList", CAM.GetLayersWithData(False) & " / " & CAM.GetLayerElementCounts(3)
    CAM.Import "Drill"
    Show CAM, "Import Drill again", CAM.GetLayerElementCounts(3)
    CAM.AddToFileList "%DATA%/one.drl"
    CAM.Import "Xyz"
    Show CAM, "Import Xyz", CAM.GetLayerElementCounts(3)
    CAM.Import "Drill"
    Show CAM, "Import Drill after Xyz", CAM.GetLayerElementCounts(3)

    CAM.CurrentDirectory = "%OUT%/"
    Show CAM, "Export gerberx2 1-3", CAM.Export("", "gerberx2", "1-3")
    Debug.Print CAM.GuessFileTypes("%OUT%")
    Show CAM, "Export Q", CAM.Export("", "Q", "1")
    Show CAM, "GuessFileTypes of a file", CAM.GuessFileTypes("%SAMPLES%/chibi_2024.drl")
    Show CAM, "DRC X", CAM.DRC("X")
End Sub

Sub Show(CAM, what, value)
    Debug.Print what & ": " & value & " (error " & CAM.LastErrorNumber & ")"
    CAM.LastErrorNumber = 0
End Sub
