' Settings properties: what a get answers after each put, and the error the
' put reported (0 for none).
Sub Main
    Dim CAM As New Kelvarine.Tool
    CAM.Units = "inch"

    CAM.ExportGBXKnockout = 0.01
    Show CAM, "ExportGBXKnockout = 0.01", CAM.ExportGBXKnockout
    CAM.ExportGBXKnockout = 0
    Show CAM, "ExportGBXKnockout = 0", CAM.ExportGBXKnockout
    CAM.ExportGBXKnockout = 0.02
    CAM.ExportGBXKnockout = -1
    Show CAM, "ExportGBXKnockout = -1 after 0.02", CAM.ExportGBXKnockout

    CAM.DRCMaxAirGap = 0.008
    Show CAM, "DRCMaxAirGap = 0.008", CAM.DRCMaxAirGap

    Show CAM, "PadsVisible at the start", CAM.PadsVisible
    CAM.PadsVisible = True
    Show CAM, "PadsVisible = True while on", CAM.PadsVisible
    CAM.PadsVisible = False
    Show CAM, "PadsVisible = False", CAM.PadsVisible
    CAM.PadsVisible = True

    CAM.REFStartLayer = 5
    Show CAM, "REFStartLayer = 5", CAM.REFStartLayer
    CAM.REFStartLayer = 1
    Show CAM, "REFStartLayer = 1 after 5", CAM.REFStartLayer
    CAM.REFStartLayer = 256
    Show CAM, "REFStartLayer = 256", CAM.REFStartLayer

    CAM.SelectionDisplayMode = 2
    CAM.SelectionDisplayMode = 4
    Show CAM, "SelectionDisplayMode = 4 after 2", CAM.SelectionDisplayMode

    CAM.RasterResolution = 0.5
    CAM.RasterResolution = 0.004
    Show CAM, "RasterResolution = 0.004 after 0.5", CAM.RasterResolution

    CAM.GerberOutputFlash = 2
    CAM.GerberOutputFlash = 7
    Show CAM, "GerberOutputFlash = 7 after 2", CAM.GerberOutputFlash

    CAM.HighestPossibleLayerNumber = 3
    Show CAM, "HighestPossibleLayerNumber = 3", CAM.HighestPossibleLayerNumber
End Sub

Sub Show(CAM, what, value)
    Debug.Print what & ": " & value & " (error " & CAM.LastErrorNumber & ")"
    CAM.LastErrorNumber = 0
End Sub
