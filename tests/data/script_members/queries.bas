' Query methods on a layer that repeats three flashes, two straight draws and
' one arc of D10 two by two, with one clear flash of D11 beyond them.
Sub Main
    Dim CAM As New Kelvarine.Tool
    CAM.Units = "inch"
    CAM.NewJob
    Show CAM, "ImportX stepped layer", CAM.ImportX("%DATA%/stepped.gbr", "Gerber", 1, 0, 0)

    Show CAM, "GetLayerElementCounts(1)", CAM.GetLayerElementCounts(1)
    Show CAM, "GetLayerElementCounts(2)", "[" & CAM.GetLayerElementCounts(2) & "]"
    Show CAM, "GetLayerElementCounts(256)", CAM.GetLayerElementCounts(256)
    Debug.Print "GetDCodesElementCountsForLayer(1):"
    Debug.Print CAM.GetDCodesElementCountsForLayer(1)
    Show CAM, "GetDCodesElementCountsForLayer(0)", CAM.GetDCodesElementCountsForLayer(0)

    Show CAM, "ListDCodes(Any, 0)", CAM.ListDCodes("Any", 0)
    Show CAM, "ListDCodes(C, 1)", CAM.ListDCodes("C", 1)
    CAM.SelectAll
    Show CAM, "ListDCodes(Selected, 0)", CAM.ListDCodes("Selected", 0)
    Show CAM, "ListDCodes(Sel, 0)", "[" & CAM.ListDCodes("Sel", 0) & "]"
    Show CAM, "ListDCodes(Z, 0)", CAM.ListDCodes("Z", 0)
    Show CAM, "ListDCodes(Any, 256)", CAM.ListDCodes("Any", 256)
    CAM.ClearSelection

    Show CAM, "GetLayerDimensionsEx(1, empty)", CAM.GetLayerDimensionsEx(1, "")
    Show CAM, "GetLayerDimensionsEx(1, ScratchAlso=Yes)", CAM.GetLayerDimensionsEx(1, "ScratchAlso=Yes")
    Show CAM, "GetLayerDimensionsEx(1, ScratchAlso=No)", CAM.GetLayerDimensionsEx(1, "ScratchAlso=No")
    Show CAM, "GetLayerDimensionsEx(1, ScratchAlso=No, AtZeroWidth=Yes)", CAM.GetLayerDimensionsEx(1, "ScratchAlso=No, AtZeroWidth=Yes")
    Show CAM, "GetLayerDimensions(1, 1)", CAM.GetLayerDimensions(1, 1)

    Show CAM, "FirstNewDCodeStartingAt(4)", CAM.FirstNewDCodeStartingAt(4)
    Show CAM, "FirstNewDCodeStartingAt(20)", CAM.FirstNewDCodeStartingAt(20)
    Show CAM, "GetBoardLayerDimensions(300, 0)", CAM.GetBoardLayerDimensions(300, 0)
    Show CAM, "GetBoardLayerDimensions(0, 1)", CAM.GetBoardLayerDimensions(0, 1)
End Sub

Sub Show(CAM, what, value)
    Debug.Print what & ": " & value & " (error " & CAM.LastErrorNumber & ")"
    CAM.LastErrorNumber = 0
End Sub
