Option Explicit
Sub Main
	Dim CAM As New Kelvarine.Tool
	CAM.NewJob
	CAM.LayerMove( 3, 7 )
	CAM.Undo(  )
	CAM.Units="mm"
	CAM.LayerName(3)="top"
	CAM.ImportX( "C:\in ""q""" & Chr(9) & "x.gbr", -1.5e-05, "a" & vbCrLf & "b", True, False )
End Sub
