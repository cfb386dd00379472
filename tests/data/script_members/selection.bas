' Selection, insertion, transform and polygon methods on kicad-older's
' profile (layer 1, in mm) and two arcs, one stored clockwise (layer 2).
Sub Main
    Dim CAM As New Kelvarine.Tool
    CAM.Units = "mm"
    CAM.NewJob
    CAM.ImportX "%SAMPLES%/chibi_2024-Edge.Cuts.gbr", "Gerber", 1, 0, 0
    CAM.ImportX "%DATA%/arcs.gbr", "Gerber", 2, 0, 0
    CAM.CurrentLayer = 1

    Show CAM, "PointIsInsideSelection, nothing selected", CAM.PointIsInsideSelection(149, -80)
    Show CAM, "SelectTrace reversed", CAM.SelectTrace("New", 49, -43.75, 149, -43.75)
    Show CAM, "SelectTrace", CAM.SelectTrace("New", 149, -43.75, 49, -43.75)
    Show CAM, "selected", CAM.GetSelectionElementCounts
    Show CAM, "SelectTrace Add", CAM.SelectTrace("Add", 149, -121.75, 149, -43.75)
    Show CAM, "selected", CAM.GetSelectionElementCounts
    Show CAM, "PointIsInsideSelection on the edge", CAM.PointIsInsideSelection(149.075, -80)
    Show CAM, "PointIsInsideSelection beyond it", CAM.PointIsInsideSelection(149.076, -80)
    Show CAM, "PointIsInsideSelection inside", CAM.PointIsInsideSelection(100, -43.75)
    Show CAM, "PointIsInsideSelection of the board", CAM.PointIsInsideSelection(100, -80)

    CAM.ClearSelection
    CAM.CurrentLayer = 2
    Show CAM, "SelectArc of the clockwise arc, its points in order", CAM.SelectArc("New", 0, 0, 5.08, 0, 2.54, 0)
    Show CAM, "SelectArc of the clockwise arc, its points reversed", CAM.SelectArc("New", 5.08, 0, 0, 0, 2.54, 0)
    Show CAM, "SelectArc of the counter-clockwise arc", CAM.SelectArc("Add", 0, 12.7, 5.08, 12.7, 2.54, 12.7)
    Show CAM, "SelectArc of the counter-clockwise arc reversed", CAM.SelectArc("Add", 5.08, 12.7, 0, 12.7, 2.54, 12.7)
    Show CAM, "selected", CAM.GetSelectionElementCounts

    Show CAM, "ClipToPoly(0, 0, 3, 3, 4)", CAM.ClipToPoly(0, 0, 3, 3, 4)
    Show CAM, "ClipToPoly(0, 0, 0, 3, 4)", CAM.ClipToPoly(0, 0, 0, 3, 4)
    Show CAM, "PolygonsToF(3)", CAM.PolygonsToF(3)

    CAM.ClearSelection
    CAM.CurrentLayer = 3
    CAM.MoveCursor 10, 20
    CAM.InsertPad 1, 0.1, 0
    CAM.InsertPad 0, 0.1, 0
    Show CAM, "pads inserted, at zero width", CAM.GetLayerDimensions(3, 1)
End Sub

Sub Show(CAM, what, value)
    Debug.Print what & ": " & value & " (error " & CAM.LastErrorNumber & ")"
    CAM.LastErrorNumber = 0
End Sub
