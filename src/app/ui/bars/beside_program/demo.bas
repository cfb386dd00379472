' The Custom Scripts bar's first button: a macro to start from. Drop your
' own ".bas" files on the bar to give each a button.
Sub Main
	Dim CAM As New Kelvarine.Tool
	MsgBox "The highest layer holding data is " & CAM.GetHighestLoadedLayer & "."
End Sub
