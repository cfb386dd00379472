Option Explicit
Const Limit = 10
Dim total As Long

Sub Main()
    Dim i As Integer, s As String, t As Object
    Rem a remark
    For i = Limit To 1 Step -3: s = s & i & ",": Next i
    Do While i < 3
        i = i + 1
    Loop
    While i < 8: i = i + 1: Wend
    If i = 3 Then s = s & "!" Else s = s & "?"
    If Not (i > 2 And i < 9) Or i Mod 2 = 0 Xor False Then
        total = Twice(i) \ 3 + 2 ^ -1 - &H1F
    ElseIf s <> "" Then
        Call Bump(total)
    Else
        Exit Sub
    End If
    On Error Resume Next
    Set t = CreateObject("Kelvarine.Tool")
    If t Is Nothing Then Err.Raise 1001, "me", "none"
    Debug.Print Err.Number; " "; Err.Description
    On Error GoTo 0
    MsgBox "Done " & _
        total, vbOKOnly
End Sub

Function Twice(ByVal n As Integer) As Integer
    Twice = n * 2
End Function

Sub Bump(ByRef x)
    x = x + 1
End Sub
