' Application, view and layer members: pads inserted on layers 1 to 3, whose
' board numbers are 1, 1 and 2.
Sub Main
    Dim CAM As New Kelvarine.Tool
    CAM.Units = "inch"
    CAM.NewJob
    CAM.ImportX "%DATA%/stepped.gbr", "Gerber", 4, 0, 0
    Dim layer
    For layer = 1 To 3
        CAM.CurrentLayer = layer
        CAM.InsertPad 0, layer, 1
    Next
    CAM.LayerBoardNum(1) = 1
    CAM.LayerBoardNum(2) = 1
    CAM.LayerBoardNum(3) = 2
    CAM.LayerBoardNum(4) = 3
    CAM.LayerVisible(4) = False
    Show CAM, "element counts of layers 1 to 3", CAM.GetLayerElementCounts(1) & " / " & CAM.GetLayerElementCounts(2) & " / " & CAM.GetLayerElementCounts(3)
    Show CAM, "NextBoardNum(-1)", CAM.NextBoardNum(-1)
    Show CAM, "NextBoardNum(1)", CAM.NextBoardNum(1)
    Show CAM, "NextBoardNum(2)", CAM.NextBoardNum(2)

    CAM.MoveCursor 0, 0
    CAM.GoToActive 0
    Show CAM, "GoToActive(0)", CAM.GetCursorPosition
    CAM.GoToActive 1
    Show CAM, "GoToActive(1)", CAM.GetCursorPosition
    CAM.GoToActive 5
    Show CAM, "GoToActive(5)", CAM.GetCursorPosition

    CAM.ShowDraggedOutline 3, 0.01
    Show CAM, "ShowDraggedOutline(3, 0.01)", ""
    Show CAM, "Color(16)", CAM.Color(16)
    CAM.Color(2) = 255
    Show CAM, "Color(2) = 255", CAM.Color(2)
    Show CAM, "LayerName(0)", "[" & CAM.LayerName(0) & "]"
    Show CAM, "LayerName(4)", CAM.LayerName(4)
    Show CAM, "GetHighestLoadedLayer", CAM.GetHighestLoadedLayer
    Show CAM, "GetLayersWithData(True)", CAM.GetLayersWithData(True)
End Sub

Sub Show(CAM, what, value)
    Debug.Print what & ": " & value & " (error " & CAM.LastErrorNumber & ")"
    CAM.LastErrorNumber = 0
End Sub
